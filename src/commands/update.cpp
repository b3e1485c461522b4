/*
 * Runs the update command. It reads the running version, stops early for a development build,
 * fetches the newest release from the installation's channel and compares the two versions. A
 * newer release is only reported for a Homebrew installation or under --check. Otherwise it is
 * downloaded and written over the installed binary. Every outcome is either a status line on
 * stderr or a CommandError.
 */
#include "commands/update.hpp"

#include <string>
#include <utility>
#include <variant>

#include "output/print.hpp"
#include "update/executable_replacement.hpp"
#include "update/latest_release.hpp"
#include "update/release_download.hpp"

namespace folimar::commands {
namespace {

// These are the time-outs passed to the release fetch and to the download; the download gets the
// longer one.
constexpr std::uint64_t manifest_time_out = 20;
constexpr std::uint64_t download_time_out = 120;

}  // namespace

Status run_update(Context& context, const cli::UpdateArgs& args) {
    return run_update(context, args, update::this_installation());
}

Status run_update(Context& context, const cli::UpdateArgs& args, const update::Installation& installation) {
    System& system = context.system;
    const update::SemanticVersion current = update::program_version();
    const std::string version = update::to_string(current);
    if (std::holds_alternative<update::UnknownInstall>(installation.kind)) {
        output::print_status(
            system, "This is a development build of folimar " + version + "; update it from source.");
        return {};
    }

    auto release = update::fetch_latest_release(installation.source.latest_url, manifest_time_out);
    if (!release) return fail(general_error("Couldn't check for a new version: " + release.error()));
    const std::string latest = update::to_string(release->version);
    // A release equal to or older than the running version leaves the program alone.
    if (update::compare(release->version, current) <= 0) {
        output::print_status(system, "folimar " + version + " is the latest version.");
        return {};
    }

    const std::string available = "folimar " + latest + " is available (you have " + version + ")";
    // This is tested before --check, so a Homebrew installation gets the brew advice even with
    // --check.
    if (update::install_kind_equals(installation.kind, update::HomebrewInstall{})) {
        output::print_status(system,
                             available + ". You installed it with Homebrew, so run `brew upgrade folimar`.");
        return {};
    }
    if (args.check) {
        output::print_status(system, available + ".");
        return {};
    }

    auto bytes = update::download_release(installation.source, *release, download_time_out);
    if (!bytes) {
        return fail(CommandError{"Couldn't update: " + bytes.error() + ".",
                                 update::download_hint(release->version), ErrorKind::general});
    }
    // std::get needs the kind to be BinaryInstall here, after the returns above for unknown and
    // Homebrew installs. For any other kind it throws std::bad_variant_access.
    const auto& executable = std::get<update::BinaryInstall>(installation.kind).path;
    if (auto replaced = update::replace_installed_binary(*bytes, executable); !replaced) {
        return fail(update::replace_failed_error(release->version, std::move(replaced).error()));
    }
    // This line is reached only after the new binary is in place; a failed download or replacement
    // returns first.
    output::print_status(system, "Updated folimar " + version + " -> " + latest + ".");
    return {};
}

}  // namespace folimar::commands
