/*
 * Tests finding an asset's digest in a checksum list, and downloading a release. download_release
 * requests the checksum list, then its minisign signature, then the archive. It verifies the list
 * with the given public key and trusted comment, and returns the program stored in the archive.
 * The DownloadRelease fixture publishes 0.1.2 on a loopback ReleaseServer and can re-sign a
 * replacement checksum file.
 */
#include "update/release_download.hpp"

#include <gtest/gtest.h>

#include "support/release_channel.hpp"

namespace folimar::update {
namespace {

using testing::release_asset;

TEST(AssetChecksum, FindsTheFirstLineNamingTheFile) {
    const struct {
        const char* name;
        std::string sums;
        std::optional<std::string> digest;
    } cases[] = {
        {"plain", "abc  other.zip\nDEF  app.zip\n", "def"},
        {"binary marker", "abc *app.zip\n", "abc"},
        {"several markers", "abc ***app.zip", "abc"},
        {"CRLF and tabs", "x\r\nabc\t\tapp.zip\r\n", "abc"},
        {"the first decides", "abc app.zip\ndef app.zip\n", "abc"},
        {"extra fields ignored", "abc app.zip trailing words\n", "abc"},
        {"case matters", "abc App.zip\n", std::nullopt},
        {"one piece is passed over", "app.zip\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find_asset_checksum(row.sums, "app.zip"), row.digest);
    }
}

// A release 0.1.2 on a loopback channel, with a fixture to spoil one part.
class DownloadRelease : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = testing::zip_archive({{"folimar-0.1.2/" + testing::release_member(), "NEW PROGRAM"}});
        channel_.publish_release("0.1.2", archive_, key_);
    }
    // An empty argument means the fixture's own key; the release is 0.1.2 with a publish time of
    // 0.
    Result<std::string, std::string> download(std::string release_key = "") {
        if (release_key.empty()) release_key = key_.public_key();
        return download_release(channel_.source(release_key), release_of(*parse_semantic_version("0.1.2"), 0),
                                20);
    }
    // This is sha256sum's line format: the digest, two spaces, then the asset name.
    std::string sums_for(const std::string& archive) const {
        return testing::sha256sum(archive) + "  " + release_asset() + "\n";
    }
    // This overwrites the published list and its signature, so a test can sign with another
    // comment or in legacy form.
    void sign_sums(const std::string& sums, const std::string& comment = "folimar 0.1.2",
                   bool legacy = false) {
        channel_.put("v0.1.2/sha256.sum", sums);
        channel_.put("v0.1.2/sha256.sum.minisig", key_.sign(sums, comment, legacy));
    }

    testing::ReleaseKey key_;
    testing::ReleaseServer channel_;
    std::string archive_;
};

TEST_F(DownloadRelease, GivesTheExecutableOfAVerifiedRelease) {
    const auto bytes = download();
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(*bytes, "NEW PROGRAM");
    // The archive is requested last, after the list and its signature.
    EXPECT_EQ(channel_.requested(),
              (std::vector<std::string>{"v0.1.2/sha256.sum", "v0.1.2/sha256.sum.minisig",
                                        "v0.1.2/" + release_asset()}));
}

TEST_F(DownloadRelease, TrustedCommentMayEndInBlanksOnly) {
    // A single trailing blank in the comment is accepted; a difference in prefix, case or version
    // is refused, with the comment quoted.
    sign_sums(sums_for(archive_), "folimar 0.1.2 ");
    EXPECT_TRUE(download().has_value());
    for (const char* comment : {"folimar v0.1.2", "Folimar 0.1.2", "folimar 0.1.3"}) {
        SCOPED_TRACE(comment);
        sign_sums(sums_for(archive_), comment);
        EXPECT_EQ(download().error(),
                  "the release's signature is for \"" + std::string(comment) + "\", not folimar 0.1.2");
    }
}

TEST_F(DownloadRelease, RefusesWithoutAUsableKeyBeforeAnyRequest) {
    // An unusable key fails before any request is made, so requested() stays empty.
    EXPECT_EQ(download("untrusted comment: none\n").error(),
              "this build has no release key to verify updates with");
    EXPECT_TRUE(channel_.requested().empty());
}

}  // namespace
}  // namespace folimar::update
