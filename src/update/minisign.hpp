#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace folimar::update {

// A minisign public key: the 8-byte key id and the 32-byte Ed25519 key.
struct MinisignKey {
    std::string key_id;
    std::string public_key;
};

// A minisign signature file, read but not yet checked.
struct MinisignSignature {
    std::string algorithm;  // "ED": over the file's BLAKE2b-512 digest; "Ed": the legacy form, over the file
    std::string key_id;
    std::string signature;         // 64 bytes
    std::string trusted_comment;   // after "trusted comment: ", untrimmed
    std::string global_signature;  // 64 bytes, over signature and trusted comment
};

// Reads the public-key text: blank lines and "untrusted comment:" lines are
// skipped and the first other line must decode to 42 bytes, "E", then "d"
// in either case. Gives nothing usable as an error.
Result<MinisignKey, std::string> decode_public_key(std::string_view text);

// Reads the four lines of a signature file. Fails with "Invalid encoding in
// minisign data" for a structural fault and "This signature algorithm is
// not supported by this implementation" for an algorithm other than "Ed" or
// "ED".
Result<MinisignSignature, std::string> read_signature(std::string_view bytes);

// True when the signature is a prehashed ("ED") signature of the data by the
// key, and its global signature covers its trusted comment. A legacy "Ed"
// signature is refused even when valid.
bool verify_signature(const MinisignKey& key, const MinisignSignature& signature, std::string_view data);

}  // namespace folimar::update
