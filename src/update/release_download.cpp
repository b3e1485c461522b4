/*
 * Downloads a release and proves it before handing back its executable. It fetches the checksum
 * list and verifies its signature with the build's release key. The trusted comment must name this
 * version. The archive is fetched last, and its SHA-256 must equal the digest the signed list
 * gives for it. Every fetch goes through one client with one time-out, so the checksum text is
 * relied on only after both signature checks pass.
 */
#include "update/release_download.hpp"

#include <vector>

#include "text/unicode.hpp"
#include "update/crypto.hpp"
#include "update/executable_extraction.hpp"
#include "update/minisign.hpp"
#include "update/release_platform.hpp"
#include "update/text_lines.hpp"
#include "update/update_client.hpp"

namespace folimar::update {

Result<std::string, std::string> download_release(const UpdateSource& source, const LatestRelease& release,
                                                  std::uint64_t time_out_seconds) {
    const auto key = decode_public_key(source.release_key);
    // Without a key nothing can be verified, so this fails before any network request is made.
    if (!key) return Unexpected(std::string("this build has no release key to verify updates with"));

    UpdateClient client = build_update_client(time_out_seconds);
    std::string folder = source.download_base;
    folder.append("/").append(release.tag);

    FOLIMAR_TRY_ASSIGN(const std::string checksums, fetch_bytes(client, folder + "/sha256.sum"));
    // The checksums are fetched first, and a missing signature gets its own message, since that is
    // the usual state of a release still being published.
    auto signature_bytes = fetch_bytes(client, folder + "/sha256.sum.minisig");
    if (!signature_bytes) return Unexpected("the release isn't signed yet (" + signature_bytes.error() + ")");

    const auto signature = read_signature(*signature_bytes);
    if (!signature) return Unexpected("unreadable signature: " + signature.error());
    if (!verify_signature(*key, *signature, checksums)) {
        return Unexpected(std::string("the release's signature doesn't match the release key"));
    }
    // The comment binds the signed checksums to this version, so a validly signed list from
    // another release is refused. Example: version 1.5.0 expects "folimar 1.5.0", and the trim
    // ignores blanks around the comment.
    const std::string expected_comment = "folimar " + to_string(release.version);
    const std::string_view comment = text::trim(signature->trusted_comment);
    if (comment != expected_comment) {
        std::string message("the release's signature is for \"");
        message.append(comment).append("\", not ").append(expected_comment);
        return Unexpected(std::move(message));
    }

    const std::string asset = release_asset_name();
    const auto expected_digest = find_asset_checksum(text::replace_invalid_utf8(checksums), asset);
    if (!expected_digest) return Unexpected(asset + " isn't in the release's checksums");

    FOLIMAR_TRY_ASSIGN(const std::string archive, fetch_bytes(client, folder + "/" + asset));
    // The listed digest comes back lower-cased from find_asset_checksum, so a sum file written in
    // upper case still matches.
    if (hex_encode(sha256(archive)) != *expected_digest)
        return Unexpected(asset + " doesn't match its checksum");
    return extract_executable(archive);
}

std::optional<std::string> find_asset_checksum(std::string_view checksums, std::string_view file_name) {
    for (const std::string_view line : split_lines(checksums)) {
        // Example: "AB12  *folimar-x86_64-unknown-linux-gnu.zip" splits into the digest "AB12" and
        // the name. The name loses its "*" and, on a match, "ab12" is returned. Lines with fewer
        // than two pieces are skipped, and pieces after the second are ignored.
        const std::vector<std::string_view> pieces = text::split_white_space(line);
        if (pieces.size() < 2) continue;
        std::string_view name = pieces[1];
        // "*" marks a digest taken in binary mode.
        while (name.starts_with('*')) name.remove_prefix(1);
        if (name == file_name) return text::ascii_lower(pieces[0]);
    }
    return std::nullopt;
}

}  // namespace folimar::update
