#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace folimar::update {

// A version as Semantic Versioning 2.0.0 writes it: 1.4.0, 1.5.0-beta.1,
// 1.4.0+build.7.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // identifiers, without the "-"
    std::vector<std::string> build;        // identifiers, without the "+"

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// The longest version text read as a version; real versions are far
// shorter.
inline constexpr std::size_t max_version_length = 256;

// Reads the whole text as a version, or gives why it isn't one; a text
// longer than max_version_length characters isn't one.
Result<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

// The canonical text: major.minor.patch, then "-" and the pre-release and "+"
// and the build metadata when there are any.
std::string to_string(const SemanticVersion& version);

// Major, minor and patch by number; then the pre-release by the standard's
// precedence (none ranks above any); then the build metadata as a last key,
// so two versions are equivalent only when they are equal.
std::strong_ordering compare(const SemanticVersion& left, const SemanticVersion& right);

// The version this program was built as.
SemanticVersion program_version();

}  // namespace folimar::update
