/*
 * Checks the Jaro similarity score against known values, and checks which names did_you_mean keeps
 * and in what order.
 */
#include "cli/parser/suggest.hpp"

#include <gtest/gtest.h>

#include <array>

namespace folimar::cli::parser {
namespace {

TEST(Jaro, KnownSimilarities) {
    EXPECT_DOUBLE_EQ(jaro("", ""), 1.0);
    EXPECT_DOUBLE_EQ(jaro("books", ""), 0.0);
    EXPECT_DOUBLE_EQ(jaro("books", "books"), 1.0);
    // For MARTHA and MARHTA, all six letters match with one transposition, so the score is (6/6 +
    // 6/6 + 5/6) / 3 ≈ 0.944.
    EXPECT_NEAR(jaro("MARTHA", "MARHTA"), 0.944, 0.001);
    EXPECT_NEAR(jaro("DIXON", "DICKSONX"), 0.767, 0.001);
    EXPECT_DOUBLE_EQ(jaro("abc", "xyz"), 0.0);
}

TEST(DidYouMean, SuggestsOnlyCloseNamesClosestFirst) {
    const std::array<std::string_view, 5> names = {"books", "bundles", "logout", "login", "help"};
    EXPECT_EQ(did_you_mean("book", names), (std::vector<std::string_view>{"books"}));
    EXPECT_EQ(did_you_mean("Books", names), (std::vector<std::string_view>{"books"}));
    EXPECT_EQ(did_you_mean("logn", names).front(), "login");
    EXPECT_TRUE(did_you_mean("xyz", names).empty());
    // An empty input yields no suggestion, since its score against any non-empty name is 0.
    EXPECT_TRUE(did_you_mean("", names).empty());
}

}  // namespace
}  // namespace folimar::cli::parser
