/*
 * Checks the URL encoding helpers. percent_encode keeps letters, digits and "~-_." and writes
 * every other byte as %XX in upper-case hex. encode_path_segment also escapes a segment made of
 * only one or two dots. encode_pair and encode_pairs write form pairs as key=value joined by "&"
 * and drop any pair whose value is absent.
 */
#include "http/url_encoding.hpp"

#include <gtest/gtest.h>

namespace folimar {
namespace {

TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    EXPECT_EQ(percent_encode("a~b-c_d.e"), "a~b-c_d.e");
    EXPECT_EQ(percent_encode("a+b"), "a%2Bb");
    EXPECT_EQ(percent_encode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(percent_encode("a b/c?d=e&f"), "a%20b%2Fc%3Fd%3De%26f");
    // The explicit length keeps the leading NUL byte, which a plain literal would end at, and the
    // expected %00 shows NUL is escaped like any other byte.
    EXPECT_EQ(percent_encode(std::string("\0\x7f", 2)), "%00%7F");
    EXPECT_EQ(percent_encode(""), "");
}

// A segment of only dots would be taken for "." or ".." and removed from
// the path, sending the request to another resource.
TEST(EncodePathSegment, KeepsASegmentOfDotsFromActingAsADotSegment) {
    const struct {
        const char* text;
        const char* segment;
    } cases[] = {
        {".", "%2E"},   {"..", "%2E%2E"},         {"...", "..."},     {"a.b", "a.b"},
        {"..a", "..a"}, {"my book", "my%20book"}, {"a/..", "a%2F.."}, {"", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(encode_path_segment(row.text), row.segment);
    }
}

TEST(EncodePair, LeavesOutPairsWithoutValue) {
    EXPECT_EQ(encode_pair({"page", "2"}), "page=2");
    EXPECT_EQ(encode_pair({"q", ""}), "q=");
    EXPECT_EQ(encode_pair({"q", std::nullopt}), std::nullopt);
    const std::vector<FormPair> pairs = {{"page", "2"}, {"q", std::nullopt}, {"title", "a b&c"}};
    EXPECT_EQ(encode_pairs(pairs), "page=2&title=a%20b%26c");
    // When every pair is dropped the result is empty, with no stray "&".
    EXPECT_EQ(encode_pairs(std::vector<FormPair>{{"q", std::nullopt}}), "");
}

}  // namespace
}  // namespace folimar
