#pragma once

#include <filesystem>
#include <variant>

namespace folimar::update {

// The system gave no path for the running executable: a development build,
// never updated.
struct UnknownInstall {
    friend bool operator==(const UnknownInstall&, const UnknownInstall&) = default;
};

// Inside a Homebrew installation: updating is Homebrew's job.
struct HomebrewInstall {
    friend bool operator==(const HomebrewInstall&, const HomebrewInstall&) = default;
};

// A plain installed executable, updated in place.
struct BinaryInstall {
    std::filesystem::path path;  // canonical when it could be made so

    // Paths compare component by component.
    friend bool operator==(const BinaryInstall&, const BinaryInstall&) = default;
};

using InstallKind = std::variant<UnknownInstall, HomebrewInstall, BinaryInstall>;

// How the running executable was installed, from /proc/self/exe. Never fails.
InstallKind detect_install_kind();

// The kind for an executable found at this path: Homebrew when its text
// holds "/Cellar/", "/homebrew/" or "/linuxbrew/", else Binary.
InstallKind install_kind_of(const std::filesystem::path& executable);

// Same variant and, for Binary, equal paths.
bool install_kind_equals(const InstallKind& left, const InstallKind& right);

}  // namespace folimar::update
