/*
 * Tests that parse_semantic_version reads standard semver text and that to_string writes it back
 * unchanged. It also checks that malformed text is refused with exact error messages, and that
 * input longer than 256 characters is refused. Finally, it checks that compare orders versions by
 * precedence and then by build metadata. The version helper wraps parsing so every test can build
 * values in one call.
 */
#include "update/semantic_version.hpp"

#include <gtest/gtest.h>

namespace folimar::update {
namespace {

SemanticVersion version(std::string_view text) {
    auto parsed = parse_semantic_version(text);
    // A parse failure is recorded here with its error text, so the test keeps running.
    EXPECT_TRUE(parsed.has_value()) << text << ": " << (parsed ? "" : parsed.error());
    // On failure this returns a default SemanticVersion, so later expectations fail instead of
    // dereferencing an empty result.
    return parsed ? *parsed : SemanticVersion{};
}

TEST(SemanticVersion, ReadsTheStandardFormsAndWritesThemBack) {
    // "07" is accepted in build metadata even though a leading zero is refused in pre-release
    // identifiers.
    const auto full = version("1.5.0-beta.1+build.07");
    EXPECT_EQ(full.major, 1u);
    EXPECT_EQ(full.minor, 5u);
    EXPECT_EQ(full.patch, 0u);
    EXPECT_EQ(full.pre_release, (std::vector<std::string>{"beta", "1"}));
    EXPECT_EQ(full.build, (std::vector<std::string>{"build", "07"}));
    for (const char* text :
         {"0.1.1", "1.4.0", "1.5.0-beta.1", "1.4.0+b1", "2.0.0-rc-1.x-y", "10.20.30+meta-data"}) {
        EXPECT_EQ(to_string(version(text)), text);
    }
    // The program's own version must itself print as valid semver.
    EXPECT_EQ(to_string(program_version()), "0.1.1");
}

TEST(SemanticVersion, RefusesWhatTheStandardRefuses) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "empty string, expected a semver version"},
        {"1.4", "unexpected end of input after minor version number"},
        {"1", "unexpected end of input after major version number"},
        {"v1.4.0", "unexpected character 'v' while parsing major version number"},
        {"01.4.0", "invalid leading zero in major version number"},
        {"1.4.0-01", "invalid leading zero in pre-release identifier"},
        {"1.4.0-", "empty identifier in pre-release identifier"},
        {"1.4.0-a..b", "empty identifier in pre-release identifier"},
        {"1.4.0+", "empty identifier in build metadata"},
        {"1.4.0 ", "unexpected character ' ' after patch version number"},
        {"1.4.0-beta_1", "unexpected character '_' in pre-release identifier"},
        {"1.4.99999999999999999999", "value out of range in patch version number"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const auto parsed = parse_semantic_version(row.text);
        // ASSERT leaves the whole test on success, so error() is only read when parsing failed.
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), row.message);
    }
}

// A release channel could name a version of megabytes; every message and
// address built from it would carry it.
TEST(SemanticVersion, RefusesVersionsLongerThan256Characters) {
    // "1.4.0-" is 6 characters and 250 more make exactly 256, the longest length accepted.
    const std::string longest = "1.4.0-" + std::string(250, 'a');
    ASSERT_EQ(longest.size(), 256u);
    EXPECT_EQ(to_string(version(longest)), longest);
    // Both inputs are rejected by length alone. The 2 MiB one is all digits and would otherwise be
    // valid metadata.
    for (const std::string& text : {longest + "b", "1.4.0+" + std::string(2 * 1024 * 1024, '7')}) {
        SCOPED_TRACE(text.size());
        const auto parsed = parse_semantic_version(text);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), "the version is longer than 256 characters");
    }
}

TEST(SemanticVersion, OrdersByPrecedenceThenBuildMetadata) {
    // Each is below the next.
    const char* ascending[] = {"0.1.0",        "0.1.1-rc.1",   "0.1.1",         "0.1.2",
                               "0.2.0-beta.1", "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                               "1.0.0-beta",   "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                               "1.0.0",        "1.0.0+b1",     "1.0.0+b2",      "1.2.0",
                               "1.9.0",        "1.10.0",       "2.0.0"};
    // Checking each adjacent pair in both directions covers the 19 entries with 18 pairs.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
        // Pairs such as beta.2 before beta.11 and 1.9.0 before 1.10.0 show that numeric parts
        // compare as numbers, not text.
        EXPECT_TRUE(compare(version(ascending[i]), version(ascending[i + 1])) < 0);
        EXPECT_TRUE(compare(version(ascending[i + 1]), version(ascending[i])) > 0);
    }
    // Identical build metadata compares as zero.
    EXPECT_TRUE(compare(version("1.0.0+b1"), version("1.0.0+b1")) == 0);
    // Equal in number but not in text: still not equal.
    EXPECT_TRUE(compare(version("1.0.0+01"), version("1.0.0+1")) != 0);
}

}  // namespace
}  // namespace folimar::update
