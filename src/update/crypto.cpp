/*
 * Thin wrappers over libcrypto's EVP interface for one-shot digests, raw-key Ed25519 verification,
 * strict Base64 decoding and hex encoding, all over bytes in strings, with library failures turned
 * into an empty, false or absent result.
 */
#include "update/crypto.hpp"

#include <openssl/evp.h>

#include <memory>

namespace folimar::update {
namespace {

std::string digest(const EVP_MD* kind, std::string_view bytes) {
    // The buffer is sized from the algorithm, then trimmed to the length that EVP_Digest reports.
    std::string out(static_cast<std::size_t>(EVP_MD_get_size(kind)), '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(out.data()), &length, kind,
                   nullptr) != 1) {
        // Only an allocation failure gets here; an empty digest matches nothing.
        return {};
    }
    out.resize(length);
    return out;
}

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string sha256(std::string_view bytes) {
    return digest(EVP_sha256(), bytes);
}

std::string blake2b512(std::string_view bytes) {
    return digest(EVP_blake2b512(), bytes);
}

bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature) {
    // Wrong key or signature sizes fail before any key is built.
    if (public_key.size() != 32 || signature.size() != 64) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_of(public_key), public_key.size()),
        &EVP_PKEY_free);
    if (!key) return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 signs the whole message in one pass.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only a return of exactly 1 means valid; zero and negative errors both read as false.
    return EVP_DigestVerify(context.get(), bytes_of(signature), signature.size(), bytes_of(message),
                            message.size()) == 1;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // EVP_DecodeBlock skips blanks and takes "=" anywhere; standard
        // Base64 has neither.
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        // "=" may sit only in the last two places, and in the second-to-last only if the last is
        // "=" too: "QQ==" passes, "QQ=A" fails.
        const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text.back() == '=');
        if (!alphabet && !padding) return std::nullopt;
    }
    // Three bytes per four characters, the most that can come out.
    std::string out(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes_of(text),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding's bytes as zeros.
    std::size_t size = static_cast<std::size_t>(length);
    // "QQ==" decodes to 3 bytes, which are trimmed to 1.
    if (text.ends_with("==")) {
        size -= 2;
    } else if (text.ends_with("=")) {
        size -= 1;
    }
    out.resize(size);
    return out;
}

std::string hex_encode(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // High nibble first: byte 0xa7 becomes "a7".
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

}  // namespace folimar::update
