#include "update/install_kind.hpp"

#include <array>
#include <string>
#include <string_view>
#include <system_error>

#include "text/unicode.hpp"

namespace folimar::update {

namespace fs = std::filesystem;

InstallKind detect_install_kind() {
    std::error_code error;
    const fs::path reported = fs::read_symlink("/proc/self/exe", error);
    if (error || reported.empty()) return UnknownInstall{};
    // A file removed since start (" (deleted)") can't be made canonical;
    // then the path as the system gave it is tested and carried.
    fs::path path = fs::canonical(reported, error);
    if (error) path = reported;
    return install_kind_of(path);
}

InstallKind install_kind_of(const fs::path& executable) {
    const std::string text = text::replace_invalid_utf8(executable.native());
    static constexpr std::array<std::string_view, 3> homebrew_marks{"/Cellar/", "/homebrew/", "/linuxbrew/"};
    for (const std::string_view mark : homebrew_marks) {
        if (text.find(mark) != std::string::npos) return HomebrewInstall{};
    }
    return BinaryInstall{executable};
}

bool install_kind_equals(const InstallKind& left, const InstallKind& right) {
    return left == right;
}

}  // namespace folimar::update
