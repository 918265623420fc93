#include "Platform/Foundation/SHA256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace fnd {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

Digest256 sha256(std::span<const std::uint8_t> bytes) {
    Digest256 digest{};
    unsigned int length = 0;
    // Fails only when OpenSSL cannot allocate; the zero digest then matches nothing.
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

Digest256 sha256(std::string_view text) { return sha256(bytesOf(text)); }

Digest256 hmacSHA256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Digest256 digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), digest.data(),
         &length);
    return digest;
}

Digest256 hmacSHA256(std::span<const std::uint8_t> key, std::string_view message) {
    return hmacSHA256(key, bytesOf(message));
}

Digest256 hmacSHA256(std::string_view key, std::string_view message) {
    return hmacSHA256(bytesOf(key), bytesOf(message));
}

std::string hexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (std::uint8_t byte : bytes) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0f]);
    }
    return text;
}

std::string sha256Hex(std::string_view text) { return hexLower(sha256(text)); }

} // namespace fnd
