#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folimar::update {

// Digests and signatures from OpenSSL's libcrypto, over bytes held in
// strings.

// The 32-byte SHA-256 digest.
std::string sha256(std::string_view bytes);

// The 64-byte unkeyed BLAKE2b-512 digest.
std::string blake2b512(std::string_view bytes);

// True when the 64-byte signature is the Ed25519 signature of the message
// under the 32-byte public key.
bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature);

// Standard Base64 with padding; nothing when the text isn't that.
std::optional<std::string> base64_decode(std::string_view text);

// Each byte as two lower-case hexadecimal digits.
std::string hex_encode(std::string_view bytes);

}  // namespace folimar::update
