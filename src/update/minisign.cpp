/*
 * Reads minisign public keys and signature files, then checks a signature over some data.
 * decode_public_key takes the first line that is neither blank nor an untrusted comment.
 * read_signature splits a signature file into its four lines. verify_signature makes two Ed25519
 * checks: one over the data's BLAKE2b-512 digest, then one over the signature bytes followed by
 * the trusted comment. Reading a key or a signature proves nothing; only verify_signature passing
 * does.
 */
#include "update/minisign.hpp"

#include <vector>

#include "text/unicode.hpp"
#include "update/crypto.hpp"
#include "update/text_lines.hpp"

namespace folimar::update {
namespace {

constexpr std::string_view invalid_encoding = "Invalid encoding in minisign data";
constexpr std::string_view comment_prefix = "trusted comment: ";

// Example: "  ab\r" gives "ab"; a text of blanks only gives an empty view rather than reaching the
// substr arithmetic.
std::string_view trim_ascii(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

Result<MinisignKey, std::string> decode_public_key(std::string_view text) {
    for (const std::string_view raw : split_lines(text)) {
        const std::string_view line = trim_ascii(raw);
        if (line.empty() || line.starts_with("untrusted comment:")) continue;
        const auto bytes = base64_decode(line);
        if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' ||
            ((*bytes)[1] != 'd' && (*bytes)[1] != 'D')) {
            // Only the first candidate line is read: a bad one fails at once, and later lines are
            // not tried.
            return Unexpected(std::string(invalid_encoding));
        }
        // Bytes 0–1 are the algorithm checked above, 2–9 the key id and 10–41 the key: 2 + 8 + 32
        // = 42.
        return MinisignKey{bytes->substr(2, 8), bytes->substr(10, 32)};
    }
    return Unexpected(std::string(invalid_encoding));
}

Result<MinisignSignature, std::string> read_signature(std::string_view bytes) {
    // Invalid UTF-8 is replaced before splitting, so the trusted comment stored below is always
    // valid text.
    const std::string text = text::replace_invalid_utf8(bytes);
    const std::vector<std::string_view> lines = split_lines(text);
    const auto fault = [] { return Unexpected(std::string(invalid_encoding)); };
    if (lines.size() < 2) return fault();
    const auto signature = base64_decode(trim_ascii(lines[1]));
    // 74 = 2 algorithm bytes + 8 key-id bytes + 64 signature bytes, matching the substr offsets at
    // the construction below.
    if (!signature || signature->size() != 74 || lines.size() < 4) return fault();
    const auto global = base64_decode(trim_ascii(lines[3]));
    if (!global || global->size() != 64 || !lines[2].starts_with(comment_prefix)) return fault();

    MinisignSignature result{signature->substr(0, 2), signature->substr(2, 8), signature->substr(10, 64),
                             std::string(lines[2].substr(comment_prefix.size())), *global};
    // The algorithm is checked only after the structure, so a malformed file reports the encoding
    // fault even when its algorithm is foreign.
    if (result.algorithm != "Ed" && result.algorithm != "ED") {
        return Unexpected(std::string("This signature algorithm is not supported by this implementation"));
    }
    return result;
}

bool verify_signature(const MinisignKey& key, const MinisignSignature& signature, std::string_view data) {
    // Releases are signed prehashed; a legacy signature is refused even
    // when it is valid.
    if (signature.key_id != key.key_id || signature.algorithm != "ED") return false;
    if (!ed25519_verify(key.public_key, blake2b512(data), signature.signature)) return false;
    // The global signature covers the 64 signature bytes followed by the comment exactly as read,
    // so any change to the comment fails this second check.
    std::string signed_comment = signature.signature;
    signed_comment.append(signature.trusted_comment);
    return ed25519_verify(key.public_key, signed_comment, signature.global_signature);
}

}  // namespace folimar::update
