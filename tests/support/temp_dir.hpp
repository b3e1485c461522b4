/*
 * A test-scoped temporary folder that deletes itself with all its contents, plus helpers that
 * write a whole file (creating its parent folders) and read one back whole, both in binary mode.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace folimar::testing {

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the trailing XXXXXX of the writable buffer in place and creates the
        // folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "folimar-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // Owner permissions are added back first, so a folder that a test made unreadable or
        // unwritable can still be removed. Errors go to a discarded error_code, so the destructor
        // never throws.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace folimar::testing
