/*
 * Parses, prints and orders Semantic Versioning versions. parse_semantic_version reads major,
 * minor and patch with read_number and expect_dot, each consuming from the front of one shared
 * view. It then splits the rest at the first "+" into pre-release and build identifiers. compare
 * orders by the three numbers, then by whether a pre-release is present and by its identifiers,
 * then by the build identifiers as a last key. to_string writes the fields back in canonical form.
 */
#include "update/semantic_version.hpp"

#include <algorithm>
#include <charconv>

#include "build_settings.hpp"

namespace folimar::update {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_numeric(std::string_view identifier) {
    return std::all_of(identifier.begin(), identifier.end(), is_digit);
}

// Reads the digits at the front of the text as one version number.
Result<std::uint64_t, std::string> read_number(std::string_view& text, const char* which) {
    std::size_t length = 0;
    while (length < text.size() && is_digit(text[length])) ++length;
    // With no digits, the message names the offending character, or the end of the input when
    // nothing is left.
    if (length == 0) {
        if (text.empty()) return Unexpected("unexpected end of input while parsing " + std::string(which));
        return Unexpected("unexpected character '" + std::string(1, text.front()) + "' while parsing " +
                          which);
    }
    // "0" is accepted, but "01" is refused.
    if (length > 1 && text.front() == '0') return Unexpected("invalid leading zero in " + std::string(which));
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + length, number);
    // A number past the uint64 range, such as "18446744073709551616", fails here instead of
    // wrapping.
    if (error != std::errc()) return Unexpected("value out of range in " + std::string(which));
    // The view advances only on success, so the caller continues at the first character after the
    // digits.
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

Result<void, std::string> expect_dot(std::string_view& text, const char* after) {
    if (text.empty()) return Unexpected("unexpected end of input after " + std::string(after));
    if (text.front() != '.') {
        return Unexpected("unexpected character '" + std::string(1, text.front()) + "' after " + after);
    }
    text.remove_prefix(1);
    return {};
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric pre-release identifiers
// may not have leading zeros.
Result<std::vector<std::string>, std::string> read_identifiers(std::string_view text, const char* which,
                                                               bool numbers_are_strict) {
    std::vector<std::string> identifiers;
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view identifier = text.substr(0, dot);
        // An empty identifier comes from "a..b", from a trailing dot, or from an empty part, as in
        // "1.0.0-" or "1.0.0+".
        if (identifier.empty()) return Unexpected("empty identifier in " + std::string(which));
        for (const char c : identifier) {
            if (!is_identifier_char(c)) {
                return Unexpected("unexpected character '" + std::string(1, c) + "' in " + which);
            }
        }
        // Only pre-release identifiers are strict: build metadata such as "+007" is accepted.
        if (numbers_are_strict && identifier.size() > 1 && identifier.front() == '0' &&
            is_numeric(identifier)) {
            return Unexpected("invalid leading zero in " + std::string(which));
        }
        identifiers.emplace_back(identifier);
        if (dot == std::string_view::npos) return identifiers;
        text.remove_prefix(dot + 1);
    }
}

// Numeric identifiers by value (leading zeros last, then by text), and
// below alphanumeric ones, which compare as ASCII text.
std::strong_ordering compare_identifier(std::string_view left, std::string_view right) {
    // Example: "9" ranks below "alpha" because numeric beats alphanumeric. "10" vs "9" compares
    // significant lengths 2 and 1, so "10" is greater.
    const bool left_numeric = is_numeric(left);
    const bool right_numeric = is_numeric(right);
    if (left_numeric != right_numeric)
        return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    if (left_numeric) {
        // An all-zero identifier such as "000" has an empty significant part, so it equals "0" by
        // value.
        const auto significant = [](std::string_view digits) {
            const std::size_t first = digits.find_first_not_of('0');
            return first == std::string_view::npos ? std::string_view() : digits.substr(first);
        };
        const std::string_view a = significant(left);
        const std::string_view b = significant(right);
        if (a.size() != b.size()) return a.size() <=> b.size();
        if (const auto order = a.compare(b) <=> 0; order != 0) return order;
    }
    // Values that are equal fall back to the text: "007" vs "7" gives less, so leading zeros rank
    // first, and only identical texts compare equal.
    return left.compare(right) <=> 0;
}

std::strong_ordering compare_identifiers(const std::vector<std::string>& left,
                                         const std::vector<std::string>& right) {
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const auto order = compare_identifier(left[i], right[i]); order != 0) return order;
    }
    // When the common identifiers match, the shorter list ranks lower: "alpha" < "alpha.1".
    return left.size() <=> right.size();
}

}  // namespace

Result<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
    if (text.empty()) return Unexpected(std::string("empty string, expected a semver version"));
    SemanticVersion version;
    std::string_view rest = text;
    FOLIMAR_TRY_ASSIGN(version.major, read_number(rest, "major version number"));
    FOLIMAR_TRY(expect_dot(rest, "major version number"));
    FOLIMAR_TRY_ASSIGN(version.minor, read_number(rest, "minor version number"));
    FOLIMAR_TRY(expect_dot(rest, "minor version number"));
    FOLIMAR_TRY_ASSIGN(version.patch, read_number(rest, "patch version number"));

    // Example: "1.2.3-rc.1+b.5" leaves rest "-rc.1+b.5", so the pre-release part is "rc.1" and the
    // build part is "b.5".
    const std::size_t plus = rest.find('+');
    std::string_view pre_release = rest.substr(0, plus);
    if (!pre_release.empty()) {
        if (pre_release.front() != '-') {
            return Unexpected("unexpected character '" + std::string(1, pre_release.front()) +
                              "' after patch version number");
        }
        pre_release.remove_prefix(1);
        FOLIMAR_TRY_ASSIGN(version.pre_release,
                           read_identifiers(pre_release, "pre-release identifier", true));
    }
    if (plus != std::string_view::npos) {
        FOLIMAR_TRY_ASSIGN(version.build, read_identifiers(rest.substr(plus + 1), "build metadata", false));
    }
    // Checked once the text is known to be a version, so it is ASCII and its
    // bytes are its characters. A longer one would be carried into every
    // message, hint and release address built from it.
    if (text.size() > max_version_length) {
        return Unexpected("the version is longer than " + std::to_string(max_version_length) + " characters");
    }
    return version;
}

std::string to_string(const SemanticVersion& version) {
    std::string text = std::to_string(version.major);
    text.append(".").append(std::to_string(version.minor)).append(".").append(std::to_string(version.patch));
    // The first identifier follows the mark and the rest follow a "."; an empty list adds nothing.
    const auto append_identifiers = [&text](char mark, const std::vector<std::string>& identifiers) {
        for (std::size_t i = 0; i < identifiers.size(); ++i)
            text.append(1, i == 0 ? mark : '.').append(identifiers[i]);
    };
    append_identifiers('-', version.pre_release);
    append_identifiers('+', version.build);
    return text;
}

std::strong_ordering compare(const SemanticVersion& left, const SemanticVersion& right) {
    if (const auto order = left.major <=> right.major; order != 0) return order;
    if (const auto order = left.minor <=> right.minor; order != 0) return order;
    if (const auto order = left.patch <=> right.patch; order != 0) return order;
    // A release ranks above its pre-releases.
    if (left.pre_release.empty() != right.pre_release.empty()) {
        // Example: 1.0.0 > 1.0.0-rc.1 even though the rc version has more identifiers.
        return left.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    if (const auto order = compare_identifiers(left.pre_release, right.pre_release); order != 0) return order;
    // The build metadata as last key makes compare give equivalent only when the two versions are
    // also ==.
    return compare_identifiers(left.build, right.build);
}

SemanticVersion program_version() {
    // CMake refuses a FOLIMAR_VERSION that isn't a semantic version, so this
    // always reads.
    auto version = parse_semantic_version(build::version);
    // If the build's text ever failed to read, this falls back to 0.0.0, which ranks below every
    // release.
    return version ? std::move(version).value() : SemanticVersion{};
}

}  // namespace folimar::update
