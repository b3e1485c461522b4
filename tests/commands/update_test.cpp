/*
 * Tests run_update, which reads a release channel's latest.json manifest and compares its version
 * with the installed 0.1.1. It then either only reports, or downloads, verifies and installs the
 * release. The UpdateCommand fixture pairs a TestContext, whose fake system collects stderr and
 * stdout, with an UpdateFixture that publishes signed releases and records which channel files
 * were requested. update() uses the fixture's own installation, and update_with lets a test pass a
 * Homebrew, unknown or missing-binary installation instead. The tests check the stderr message,
 * the requests made and the installed program's bytes.
 */
#include "commands/update.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "support/crafted_zip.hpp"
#include "support/printers.hpp"
#include "support/test_context.hpp"
#include "support/update_fixture.hpp"

namespace folimar::commands {
namespace {

using testing::release_asset;

class UpdateCommand : public ::testing::Test {
protected:
    Status update(bool check = false) { return update_with(fixture_.installation(), check); }
    Status update_with(const update::Installation& installation, bool check = false) {
        return run_update(test_.context, cli::UpdateArgs{.check = check}, installation);
    }
    std::string err() const { return test_.system.err; }

    testing::TestContext test_{nullptr};
    testing::UpdateFixture fixture_;
};

// A successful update reports on stderr only and leaves new_program in place with mode 0755.
TEST_F(UpdateCommand, ReplacesTheInstalledProgramWithTheVerifiedRelease) {
    fixture_.publish("0.1.2");
    ASSERT_TRUE(update().has_value());
    EXPECT_EQ(err(), "Updated folimar 0.1.1 -> 0.1.2.\n");
    EXPECT_EQ(test_.system.out, "");
    EXPECT_EQ(fixture_.installed(), testing::new_program);
    struct stat info {};
    ASSERT_EQ(::stat(fixture_.executable.c_str(), &info), 0);
    // The mask keeps only the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fixture_.executable.parent_path()), {}), 1);
}

TEST_F(UpdateCommand, SaysWhenNothingIsNewerAndDownloadsNothing) {
    // An equal version, an older one and a pre-release of the installed version all count as not
    // newer, since 0.1.1-rc.1 sorts below 0.1.1. In each case only latest.json is fetched.
    for (const char* latest : {"0.1.1", "0.1.0", "0.1.1-rc.1"}) {
        SCOPED_TRACE(latest);
        // The output and the request log are reset each round, so each pass checks only its own
        // manifest.
        test_.system.err.clear();
        fixture_.channel.forget_requests();
        fixture_.publish(latest);
        ASSERT_TRUE(update().has_value());
        EXPECT_EQ(err(), "folimar 0.1.1 is the latest version.\n");
        EXPECT_EQ(fixture_.channel.requested(), std::vector<std::string>{"latest.json"});
    }
}

TEST_F(UpdateCommand, CheckAndHomebrewOnlySayWhatIsAvailable) {
    // A newer pre-release is offered, and with check set nothing is downloaded.
    fixture_.publish("0.2.0-beta.1");
    ASSERT_TRUE(update(/*check=*/true).has_value());
    EXPECT_EQ(err(), "folimar 0.2.0-beta.1 is available (you have 0.1.1).\n");

    // A Homebrew installation never replaces the program, with or without check. It only points to
    // brew.
    const update::Installation homebrew{update::HomebrewInstall{},
                                        fixture_.channel.source(fixture_.key.public_key())};
    for (const bool check : {false, true}) {
        test_.system.err.clear();
        ASSERT_TRUE(update_with(homebrew, check).has_value());
        EXPECT_EQ(
            err(),
            "folimar 0.2.0-beta.1 is available (you have 0.1.1). You installed it with Homebrew, so run "
            "`brew upgrade folimar`.\n");
    }
    // Three fetches of latest.json are made: one for the check run and one for each Homebrew run.
    // No release file is fetched.
    EXPECT_EQ(fixture_.channel.requested(), std::vector<std::string>(3, "latest.json"));
    // The installed program still holds old_program.
    EXPECT_EQ(fixture_.installed(), testing::old_program);
}

TEST_F(UpdateCommand, ADevelopmentBuildIsNotUpdated) {
    // An unknown installation with an empty key fetches nothing, not even the manifest.
    ASSERT_TRUE(update_with({update::UnknownInstall{}, fixture_.channel.source("")}).has_value());
    EXPECT_EQ(err(), "This is a development build of folimar 0.1.1; update it from source.\n");
    EXPECT_TRUE(fixture_.channel.requested().empty());
}

TEST_F(UpdateCommand, AManifestThatCantBeReadFailsTheCheck) {
    // Each row is a manifest body and the reason it must produce.
    const struct {
        std::optional<std::string> body;  // none: no manifest at all
        const char* reason;
    } cases[] = {
        {std::nullopt, "http status: 404"},
        {R"({"version": 2})", "no version"},
        // Its release folder's address would be megabytes long.
        {R"({"version": "0.2.0-)" + std::string(2 * 1024 * 1024, 'x') + R"("})",
         "the version is longer than 256 characters"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.reason);
        // The no-manifest row must come first: later rows overwrite latest.json, and nothing ever
        // removes it again.
        if (row.body) fixture_.channel.put("latest.json", *row.body);
        const auto result = update();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(),
                  general_error(std::string("Couldn't check for a new version: ") + row.reason));
    }
}

// Every refusal of a release leaves the installed program byte for byte.
TEST_F(UpdateCommand, EveryRefusedReleaseLeavesTheInstalledProgramAsItWas) {
    // Release files sit under "v", the version and a slash.
    const std::string folder = "v0.1.2/";
    // sums_of builds one checksum line as sha256sum prints it: the hex digest, two spaces and the
    // asset name.
    const auto sums_of = [](const std::string& archive) {
        return testing::sha256sum(archive) + "  " + release_asset() + "\n";
    };
    // publish overwrites the archive, its sums and a signature over the sums. Its defaults sign
    // with the trusted comment of a good release, in the non-legacy format.
    const auto publish = [&](const std::string& archive, const std::string& sums,
                             const testing::ReleaseKey& signer, const std::string& comment = "folimar 0.1.2",
                             bool legacy = false) {
        fixture_.channel.put(folder + release_asset(), archive);
        fixture_.channel.put(folder + "sha256.sum", sums);
        fixture_.channel.put(folder + "sha256.sum.minisig", signer.sign(sums, comment, legacy));
    };
    // good is a correct archive holding the program member. other_key is a second key the
    // installation doesn't know.
    const std::string good = testing::zip_archive({{testing::release_member(), testing::new_program}});
    const testing::ReleaseKey other_key;
    // A wrong key, a legacy signature and sums edited after signing all give this same reason.
    const std::string mismatch = "the release's signature doesn't match the release key";

    // Each spoil runs after a good release is published, so it changes just one thing about it.
    const struct {
        const char* name;
        std::function<void()> spoil;
        std::string reason;
    } cases[] = {
        {"unsigned", [&] { fixture_.channel.remove(folder + "sha256.sum.minisig"); },
         "the release isn't signed yet (http status: 404)"},
        {"signed by another key", [&] { publish(good, sums_of(good), other_key); }, mismatch},
        {"legacy signature", [&] { publish(good, sums_of(good), fixture_.key, "folimar 0.1.2", true); },
         mismatch},
        {"sums changed after signing",
         [&] { fixture_.channel.put(folder + "sha256.sum", sums_of(good) + "00 other.zip\n"); }, mismatch},
        {"wrong trusted comment", [&] { publish(good, sums_of(good), fixture_.key, "folimar 0.1.3"); },
         "the release's signature is for \"folimar 0.1.3\", not folimar 0.1.2"},
        {"archive not in the sums", [&] { publish(good, "00  folimar-other.zip\n", fixture_.key); },
         release_asset() + " isn't in the release's checksums"},
        {"archive not matching its checksum",
         [&] {
             // The sums still describe good, so this archive's digest doesn't match them.
             publish(testing::zip_archive({{testing::release_member(), "evil"}}), sums_of(good),
                     fixture_.key);
         },
         release_asset() + " doesn't match its checksum"},
        {"archive without the member",
         [&] {
             // The sums match this archive, so only the missing member can fail it.
             const std::string archive = testing::zip_archive({{"README", "x"}});
             publish(archive, sums_of(archive), fixture_.key);
         },
         "the archive has no folimar"},
        {"corrupt archive",
         [&] {
             // The member's text is patched inside the built archive and the sums are taken
             // afterwards. The download therefore matches its checksum, but the archive's own
             // check on the member fails.
             const std::string archive = testing::patch_bytes(
                 testing::zip_archive({{testing::release_member(), testing::new_program}}, 0), "new folimar",
                 "bad folimar");
             publish(archive, sums_of(archive), fixture_.key);
         },
         "Invalid checksum"},
        {"archive cut off before its central directory",
         [&] {
             // The archive ends right after its member data, with no central directory after it.
             const std::string archive = testing::crafted_zip(
                 {{testing::release_member(), testing::new_program}}, {.cut_after_members = true});
             publish(archive, sums_of(archive), fixture_.key);
         },
         "invalid Zip archive: couldn't find the end of its central directory"},
        {"only an empty file and a link named like the program",
         [&] {
             // Neither entry yields the program. One has empty content, and the other sits under
             // b/ with attributes that mark it as a symbolic link whose content is /bin/sh.
             const std::string archive =
                 testing::crafted_zip({{.name = testing::release_member(), .content = ""},
                                       {.name = "b/" + testing::release_member(),
                                        .content = "/bin/sh",
                                        .made_by = 0x1314,
                                        .attributes = 0120777u << 16}});
             publish(archive, sums_of(archive), fixture_.key);
         },
         "the archive has no folimar"},
        {"archive over the download limit",
         [&] { fixture_.channel.put_generated(folder + release_asset(), 100 * 1024 * 1024 + 1); },
         "the response body is larger than request limit: 104857600"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh, good release is published each round, so an earlier spoil never carries over.
        fixture_.publish("0.1.2");
        row.spoil();
        const auto result = update();
        ASSERT_FALSE(result.has_value());
        // Every refusal keeps the download hint for the version offered.
        EXPECT_EQ(result.error(),
                  (CommandError{"Couldn't update: " + row.reason + ".",
                                "Download folimar 0.1.2 from https://folimar.com/help/cli instead.",
                                ErrorKind::general}));
        // After each refusal the installed program still holds old_program.
        EXPECT_EQ(fixture_.installed(), testing::old_program);
    }
}

TEST_F(UpdateCommand, AReplacementThatFailsKeepsTheDownloadHint) {
    fixture_.publish("0.1.2");
    // The release is good, but the binary path names a file that doesn't exist. The error
    // therefore comes from replacing it and still carries the download hint.
    const update::Installation gone{update::BinaryInstall{fixture_.dir / "bin" / "missing"},
                                    fixture_.channel.source(fixture_.key.public_key())};
    const auto result = update_with(gone);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              (CommandError{"Couldn't replace the installed binary: No such file or directory.",
                            "Download folimar 0.1.2 from https://folimar.com/help/cli instead.",
                            ErrorKind::general}));
}

}  // namespace
}  // namespace folimar::commands
