/*
 * Fetches the release channel's JSON manifest and reads it into a LatestRelease: a version that
 * must parse as semantic, and a publication time turned into Unix seconds, 0 when absent or
 * unreadable. JSON errors are reworded to put the reason first, and refetch_same_release lets a
 * cached answer be confirmed before installing.
 */
#include "update/latest_release.hpp"

#include <charconv>
#include <utility>
#include <vector>

#include "json/json.hpp"
#include "time/date.hpp"
#include "update/update_client.hpp"

namespace folimar::update {
namespace {

// A signed decimal integer with an optional leading sign, the whole text.
std::optional<std::int64_t> read_integer(std::string_view text) {
    // from_chars takes no "+", so one is stripped here; "+-5" is then refused and "+07" gives 7.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> split_at_colons(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t colon = text.find(':');
        // There is always at least one piece: "12:30" gives two, and "" gives one empty piece.
        pieces.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) return pieces;
        text.remove_prefix(colon + 1);
    }
}

// nlohmann writes "parse error at line L, column C: {reason}"; the manifest's
// failures name the place after the reason.
std::string json_failure(std::string message) {
    constexpr std::string_view prefix = "parse error at line ";
    if (!message.starts_with(prefix)) return message;
    const std::size_t comma = message.find(", column ", prefix.size());
    const std::size_t colon = message.find(": ", prefix.size());
    // The column marker must come before the reason, or the message is returned unchanged.
    if (comma == std::string::npos || colon == std::string::npos || comma > colon) return message;
    const std::string line = message.substr(prefix.size(), comma - prefix.size());
    const std::string column = message.substr(comma + 9, colon - comma - 9);
    std::string reason = message.substr(colon + 2);
    return reason.append(" at line ").append(line).append(" column ").append(column);
}

}  // namespace

LatestRelease release_of(SemanticVersion version, std::uint64_t published_at) {
    // Version 1.2.3 gets the tag "v1.2.3".
    std::string tag = "v";
    tag.append(to_string(version));
    return {std::move(tag), std::move(version), published_at};
}

Result<LatestRelease, std::string> fetch_latest_release(std::string_view latest_url,
                                                        std::uint64_t time_out_seconds) {
    // A client is built for each call, so each fetch carries its own time-out.
    UpdateClient client = build_update_client(time_out_seconds);
    FOLIMAR_TRY_ASSIGN(const std::string bytes, fetch_bytes(client, latest_url));
    return read_manifest(bytes);
}

Result<LatestRelease, std::string> read_manifest(std::string_view bytes) {
    auto parsed = json::parse(bytes);
    if (!parsed) return Unexpected(json_failure(std::move(parsed).error()));
    const json::Json& manifest = *parsed;

    const auto version_value = manifest.is_object() ? manifest.find("version") : manifest.end();
    // A non-object manifest, a missing version or a non-string one all give "no version"; a
    // malformed version string fails with the parser's text.
    if (!manifest.is_object() || version_value == manifest.end() || !version_value->is_string()) {
        return Unexpected(std::string("no version"));
    }
    FOLIMAR_TRY_ASSIGN(SemanticVersion version,
                       parse_semantic_version(version_value->get_ref<const std::string&>()));

    // A missing or unreadable time stays 0, the epoch.
    std::uint64_t published_at = 0;
    if (const auto published = manifest.find("published_at");
        published != manifest.end() && published->is_string()) {
        published_at = read_published_at(published->get_ref<const std::string&>());
    }
    return release_of(std::move(version), published_at);
}

std::uint64_t read_published_at(std::string_view text) {
    const std::size_t t = text.find('T');
    if (t == std::string_view::npos) return 0;
    const auto days = time::parse_date(text.substr(0, t));
    if (!days) return 0;

    // Trailing "Z"s go before the cut, so "12:30:05.5Z" and "12:30:05+02:00" both keep "12:30:05".
    std::string_view clock = text.substr(t + 1);
    while (!clock.empty() && clock.back() == 'Z') clock.remove_suffix(1);
    // Fractions and a "+hh:mm" offset are cut off, not applied.
    clock = clock.substr(0, clock.find_first_of(".+"));

    const std::vector<std::string_view> pieces = split_at_colons(clock);
    if (pieces.size() < 2) return 0;
    const auto hours = read_integer(pieces[0]);
    const auto minutes = read_integer(pieces[1]);
    if (!hours || !minutes) return 0;
    // Hours and minutes are required and seconds are optional: unreadable seconds count as 0.
    const std::int64_t seconds = pieces.size() > 2 ? read_integer(pieces[2]).value_or(0) : 0;

    // Wrapping unsigned arithmetic: absurd hours give some value, never
    // undefined behaviour.
    const auto u = [](std::int64_t value) { return static_cast<std::uint64_t>(value); };
    // At day d, the time 12:30:05 gives d*86400 + 45005.
    const std::uint64_t sum = u(*days) * 86400 + u(*hours) * 3600 + u(*minutes) * 60 + u(seconds);
    const auto signed_sum = static_cast<std::int64_t>(sum);
    // A day before 1970, or a sum with the top bit set, gives 0.
    return signed_sum > 0 ? sum : 0;
}

std::optional<LatestRelease> refetch_same_release(std::string_view latest_url,
                                                  const SemanticVersion& version) {
    auto release = fetch_latest_release(latest_url, 3);
    // Any fetch failure, or the channel now naming another version, gives nothing, so the caller
    // installs nothing.
    if (!release || release->version != version) return std::nullopt;
    return std::move(release).value();
}

}  // namespace folimar::update
