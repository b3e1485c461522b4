#include "update/auto_update_check.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "config/config_file.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"
#include "update/executable_replacement.hpp"
#include "update/latest_release.hpp"
#include "update/minisign.hpp"
#include "update/release_download.hpp"

namespace folimar::update {
namespace {

constexpr std::uint64_t one_day = 86400;
constexpr std::uint64_t manifest_time_out = 3;
constexpr std::uint64_t download_time_out = 60;

enum class Mode { off, notify, automatic };

Mode read_mode(System& system) {
    const std::string mode = text::ascii_lower(system.env_var("FOLIMAR_AUTO_UPDATE").value_or(""));
    if (mode == "off") return Mode::off;
    if (mode == "notify") return Mode::notify;
    return Mode::automatic;
}

// The mode the check runs in, or off when it must not run at all. These
// gates read only the environment and the console, so a command that won't
// check pays nothing more: the installation (/proc/self/exe) and
// config.json are looked at only after them.
Mode checking_mode(System& system) {
    const Mode mode = read_mode(system);
    if (mode == Mode::off) return Mode::off;
    if (!system.env_var("CI").value_or("").empty()) return Mode::off;
    if (!system.can_prompt()) return Mode::off;
    return mode;
}

std::uint64_t unix_seconds(WallClock::time_point time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

// How long ago `then` was; 0 when it is in the future.
std::uint64_t age(std::uint64_t now, std::uint64_t then) {
    return then > now ? 0 : now - then;
}

// The release the cache names, if it names a valid version.
std::optional<LatestRelease> cached_release(const config::UpdateCheck& cache, std::uint64_t now) {
    if (!cache.latest_version) return std::nullopt;
    auto version = parse_semantic_version(*cache.latest_version);
    if (!version) return std::nullopt;
    // Without a publication time the release counts as just published, so
    // it waits for the next fetch to learn its age.
    return release_of(std::move(version).value(), cache.published_at.value_or(now));
}

// Asks the channel and records the attempt (and a found release) in
// config.json, whatever the command wrote there during this run.
std::optional<LatestRelease> fetch_and_cache(const Context& context, const UpdateSource& source,
                                             std::uint64_t now) {
    auto fetched = fetch_latest_release(source.latest_url, manifest_time_out);
    // A config.json that exists but didn't load would be saved back without
    // its hosts, logging the user out; it is left as it is.
    if (auto config = config::load_config_if_sound(context.config_dir)) {
        config->update_check.checked_at = now;
        if (fetched) {
            config->update_check.latest_version = to_string(fetched->version);
            config->update_check.published_at = fetched->published_at;
        }
        (void)config::save_config(context.config_dir / config::config_file_name, *config);
    }
    if (!fetched) return std::nullopt;
    return std::move(fetched).value();
}

std::string release_line_start(const LatestRelease& release) {
    std::string line("\nfolimar ");
    return line.append(to_string(release.version));
}

Result<void, std::string> download_and_install(const Installation& installation,
                                               const LatestRelease& release) {
    FOLIMAR_TRY_ASSIGN(std::string bytes, download_release(installation.source, release, download_time_out));
    return install_downloaded_binary(std::move(bytes), std::get<BinaryInstall>(installation.kind).path);
}

void install(Context& context, const Installation& installation, LatestRelease release, bool from_cache,
             const SemanticVersion& current) {
    if (from_cache) {
        // The cache may be a day old: install only what the channel still names.
        auto fresh = refetch_same_release(installation.source.latest_url, release.version);
        if (!fresh) return;
        release = std::move(*fresh);
    }
    const auto outcome = download_and_install(installation, release);
    if (outcome) {
        std::string line("\nUpdated folimar ");
        line.append(to_string(current)).append(" -> ").append(to_string(release.version)).append(".");
        output::print_status(context.system, line);
        return;
    }
    std::string line = release_line_start(release);
    line.append(" is available, but updating failed (")
        .append(outcome.error())
        .append("). Run `folimar update` to try again.\n");
    context.system.write_stderr(line);
}

void run_check(Context& context, Mode mode, const Installation& installation) {
    System& system = context.system;
    if (std::holds_alternative<UnknownInstall>(installation.kind)) return;

    const std::uint64_t now = unix_seconds(system.now());
    // A config.json that exists but didn't load can't keep the answer (saving
    // over it would drop its hosts), so every command would ask the channel
    // again: without a cache there is no check.
    const std::optional<config::Config> config = config::load_config_if_sound(context.config_dir);
    if (!config) return;
    const config::UpdateCheck& cache = config->update_check;

    std::optional<LatestRelease> release;
    const bool from_cache = cache.checked_at && age(now, *cache.checked_at) < one_day;
    if (from_cache) {
        release = cached_release(cache, now);
    } else {
        release = fetch_and_cache(context, installation.source, now);
    }
    if (!release) return;

    const SemanticVersion current = program_version();
    if (compare(release->version, current) <= 0) return;
    if (age(now, release->published_at) < one_day) return;

    const bool updates_itself = mode != Mode::notify && is_compatible_release(release->version, current) &&
                                decode_public_key(installation.source.release_key).has_value() &&
                                std::holds_alternative<BinaryInstall>(installation.kind);
    if (updates_itself) {
        install(context, installation, std::move(*release), from_cache, current);
        return;
    }
    const bool homebrew = install_kind_equals(installation.kind, HomebrewInstall{});
    std::string notice = release_line_start(*release);
    notice.append(" is available (you have ")
        .append(to_string(current))
        .append("). Run `")
        .append(homebrew ? "brew upgrade folimar" : "folimar update")
        .append("`.\n");
    system.write_stderr(notice);
}

}  // namespace

bool is_compatible_release(const SemanticVersion& release, const SemanticVersion& current) {
    if (release.major != current.major) return false;
    return release.major != 0 || release.minor == current.minor;
}

void auto_update_check(Context& context) {
    const Mode mode = checking_mode(context.system);
    if (mode == Mode::off) return;
    run_check(context, mode, this_installation());
}

void auto_update_check(Context& context, const Installation& installation) {
    const Mode mode = checking_mode(context.system);
    if (mode == Mode::off) return;
    run_check(context, mode, installation);
}

}  // namespace folimar::update
