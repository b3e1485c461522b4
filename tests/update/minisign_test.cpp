/*
 * Tests the codecs, digests and minisign handling used to check releases. Hex and base64 are
 * covered, and digests are compared with the system tools. A minisign public key file is decoded
 * into its key id and key bytes, and signature files are read and then verified against data with
 * the decoded key. testing::ReleaseKey makes fresh key pairs and signs data, so each test checks
 * signatures made on the spot.
 */
#include "update/minisign.hpp"

#include <gtest/gtest.h>

#include "support/release_channel.hpp"
#include "update/crypto.hpp"
#include "update/text_lines.hpp"

namespace folimar::update {
namespace {

TEST(Crypto, HexAndDigestsMatchTheStandardTools) {
    EXPECT_EQ(hex_encode(""), "");
    EXPECT_EQ(hex_encode(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
    // sha256 is checked against the system tool's output through testing::sha256sum.
    EXPECT_EQ(hex_encode(sha256("abc")), testing::sha256sum("abc"));
    EXPECT_EQ(hex_encode(blake2b512("")).substr(0, 16), "786a02f742015903");

    // Padding is allowed only at the end, the length must be a multiple of four, and a blank
    // anywhere is refused.
    EXPECT_EQ(base64_decode("RWQ="), "Ed");
    EXPECT_EQ(base64_decode("RWRF"), "EdE");
    EXPECT_EQ(base64_decode("RW=Q"), std::nullopt);
    EXPECT_EQ(base64_decode("RWQ"), std::nullopt);
    EXPECT_EQ(base64_decode("RW Q"), std::nullopt);
}

TEST(MinisignKey, DecodesThePublicKeyFileOrNothing) {
    const testing::ReleaseKey key;
    const auto decoded = decode_public_key(key.public_key());
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    // A decoded key has an 8-byte key id and a 32-byte Ed25519 public key.
    EXPECT_EQ(decoded->key_id.size(), 8u);
    EXPECT_EQ(decoded->public_key.size(), 32u);

    // The key line alone, with blanks and Windows line ends, is enough.
    const std::string line = key.public_key().substr(key.public_key().find('\n') + 1);
    EXPECT_TRUE(decode_public_key("\r\n  " + line.substr(0, line.size() - 1) + "  \r\n").has_value());

    // Refused inputs: empty text, a comment with no key, base64 too short for a key, and a
    // truncated key line.
    for (const std::string& bad : {std::string(), std::string("untrusted comment: nothing else\n"),
                                   std::string("RWQ=\n"), line.substr(0, 20)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decode_public_key(bad).has_value());
    }
}

class MinisignSignatureTest : public ::testing::Test {
protected:
    testing::ReleaseKey key_;
    // Members initialise in declaration order, so key_ exists before decoded_ reads its public
    // key.
    MinisignKey decoded_ = *decode_public_key(key_.public_key());
    std::string data_ = "abc123  folimar.zip\n";

    bool verifies(const std::string& signature_file, std::string_view data) {
        const auto signature = read_signature(signature_file);
        // A signature that cannot be read is reported as its own test failure, apart from a
        // verification result of false.
        EXPECT_TRUE(signature.has_value()) << (signature ? "" : signature.error());
        return signature && verify_signature(decoded_, *signature, data);
    }
};

TEST_F(MinisignSignatureTest, AcceptsOnlyAPrehashedSignatureOfTheDataByTheKey) {
    const std::string signature = key_.sign(data_, "folimar 0.1.2");
    const auto read = read_signature(signature);
    ASSERT_TRUE(read.has_value());
    // "ED" is minisign's tag for signing a BLAKE2b hash of the data, which is the only form
    // accepted here.
    EXPECT_EQ(read->algorithm, "ED");
    EXPECT_EQ(read->trusted_comment, "folimar 0.1.2");
    EXPECT_TRUE(verifies(signature, data_));

    std::string changed = data_;
    changed[0] = 'b';
    EXPECT_FALSE(verifies(signature, changed));
    // The same key signing the same data in the legacy, non-prehashed form is still refused.
    EXPECT_FALSE(verifies(key_.sign(data_, "folimar 0.1.2", /*legacy=*/true), data_));
    const testing::ReleaseKey other;
    EXPECT_FALSE(verifies(other.sign(data_, "folimar 0.1.2"), data_));

    // The global signature covers the trusted comment.
    const std::string forged = testing::patch_bytes(signature, "folimar 0.1.2", "folimar 9.1.2");
    EXPECT_FALSE(verifies(forged, data_));
}

TEST_F(MinisignSignatureTest, RefusesSignatureFilesOfTheWrongShape) {
    const std::string signature = key_.sign(data_, "folimar 0.1.2");
    std::vector<std::string> lines;
    for (const std::string_view line : split_lines(signature)) lines.emplace_back(line);
    // A signature file has four lines: untrusted comment, signature, trusted comment and global
    // signature.
    ASSERT_EQ(lines.size(), 4u);
    const auto join = [](std::initializer_list<std::string> parts) {
        std::string text;
        for (const auto& part : parts) text.append(part).append("\n");
        return text;
    };

    // Windows line ends and lines after the fourth change nothing.
    EXPECT_TRUE(
        verifies(join({lines[0] + "\r", lines[1] + "\r", lines[2] + "\r", lines[3] + "\r", "extra"}), data_));

    // Most shape errors share this one message; only an unknown algorithm gets its own.
    const std::string structural = "Invalid encoding in minisign data";
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", structural},
        {"three lines", join({lines[0], lines[1], lines[2]}), structural},
        {"no trusted comment prefix", join({lines[0], lines[1], "comment: x", lines[3]}), structural},
        {"short signature", join({lines[0], lines[1].substr(0, 40), lines[2], lines[3]}), structural},
        {"other algorithm", join({lines[0], "RVg" + lines[1].substr(3), lines[2], lines[3]}),
         "This signature algorithm is not supported by this implementation"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto read = read_signature(row.text);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), row.error);
    }
}

}  // namespace
}  // namespace folimar::update
