#include "http/url_encoding.hpp"

#include <gtest/gtest.h>

namespace folimar {
namespace {

TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    EXPECT_EQ(percent_encode("a~b-c_d.e"), "a~b-c_d.e");
    EXPECT_EQ(percent_encode("a+b"), "a%2Bb");
    EXPECT_EQ(percent_encode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(percent_encode("a b/c?d=e&f"), "a%20b%2Fc%3Fd%3De%26f");
    EXPECT_EQ(percent_encode(std::string("\0\x7f", 2)), "%00%7F");
    EXPECT_EQ(percent_encode(""), "");
}

TEST(EncodePair, LeavesOutPairsWithoutValue) {
    EXPECT_EQ(encode_pair({"page", "2"}), "page=2");
    EXPECT_EQ(encode_pair({"q", ""}), "q=");
    EXPECT_EQ(encode_pair({"q", std::nullopt}), std::nullopt);
    const std::vector<FormPair> pairs = {{"page", "2"}, {"q", std::nullopt}, {"title", "a b&c"}};
    EXPECT_EQ(encode_pairs(pairs), "page=2&title=a%20b%26c");
    EXPECT_EQ(encode_pairs(std::vector<FormPair>{{"q", std::nullopt}}), "");
}

}  // namespace
}  // namespace folimar
