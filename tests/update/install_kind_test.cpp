/*
 * Checks how an install is classified. install_kind_of marks Homebrew layouts by exact path
 * fragments, and otherwise returns a BinaryInstall holding the path unchanged. detect_install_kind
 * resolves the running program, and install_kind_equals compares both variant and path. The last
 * test checks that the update URLs and help page are built from the compiled-in host.
 */
#include "update/install_kind.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "build_settings.hpp"
#include "update/update_source.hpp"

namespace folimar::update {
namespace {

TEST(InstallKind, HomebrewOnlyForItsExactMarks) {
    const struct {
        const char* path;
        bool homebrew;
    } cases[] = {
        {"/usr/local/Cellar/folimar/0.1.1/bin/folimar", true},
        {"/opt/homebrew/bin/folimar", true},
        {"/home/linuxbrew/.linuxbrew/bin/folimar", true},
        {"/home/ann/.linuxbrew/bin/folimar", false},  // ".linuxbrew", not "/linuxbrew/"
        {"/opt/Homebrew/bin/folimar", false},         // the test is case-sensitive
        {"C:\\homebrew\\folimar.exe", false},         // forward slashes only
        {"/usr/local/bin/folimar", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        // Matching is on plain text, so a near miss in case, separator or fragment falls through
        // to BinaryInstall.
        const InstallKind kind = install_kind_of(row.path);
        if (row.homebrew) {
            EXPECT_TRUE(install_kind_equals(kind, HomebrewInstall{}));
        } else {
            // The path is kept verbatim, even the Windows-style one.
            EXPECT_EQ(kind, InstallKind(BinaryInstall{row.path}));
        }
    }
}

TEST(InstallKind, TheRunningProgramIsItsCanonicalPath) {
    const InstallKind kind = detect_install_kind();
    ASSERT_TRUE(std::holds_alternative<BinaryInstall>(kind));
    // On Linux /proc/self/exe links to the running binary; canonical resolves links so the
    // comparison is exact.
    EXPECT_EQ(std::get<BinaryInstall>(kind).path, std::filesystem::canonical("/proc/self/exe"));
}

TEST(InstallKind, EqualsComparesVariantsAndPaths) {
    EXPECT_TRUE(install_kind_equals(UnknownInstall{}, UnknownInstall{}));
    EXPECT_TRUE(install_kind_equals(HomebrewInstall{}, HomebrewInstall{}));
    EXPECT_FALSE(install_kind_equals(BinaryInstall{"/usr/bin/folimar"}, UnknownInstall{}));
    // The repeated slash makes no difference, so paths are not compared as raw strings.
    EXPECT_TRUE(install_kind_equals(BinaryInstall{"/usr//bin/folimar"}, BinaryInstall{"/usr/bin/folimar"}));
    EXPECT_FALSE(install_kind_equals(BinaryInstall{"/usr/bin/folimar"}, BinaryInstall{"/usr/bin/folimar2"}));
}

TEST(UpdateSource, TheManifestLiesInTheBuiltInChannel) {
    const UpdateSource source = build_update_source();
    EXPECT_TRUE(source.download_base.ends_with("/downloads/cli")) << source.download_base;
    // The manifest URL is the download base plus "/latest.json".
    EXPECT_EQ(source.latest_url, source.download_base + "/latest.json");
    EXPECT_EQ(help_page(), std::string(build::default_host) + "/help/cli");
}

}  // namespace
}  // namespace folimar::update
