#pragma once
// SHA-256 digests and HMAC-SHA256, as the request signing of the object-storage client needs
// them: raw 32-byte digests (keys of the next HMAC round) and lower-case hexadecimal text.
// Thread-safe.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fnd {

using Digest256 = std::array<std::uint8_t, 32>;

Digest256 sha256(std::span<const std::uint8_t> bytes);
Digest256 sha256(std::string_view text);
Digest256 hmacSHA256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
Digest256 hmacSHA256(std::span<const std::uint8_t> key, std::string_view message);
Digest256 hmacSHA256(std::string_view key, std::string_view message);

// Two lower-case hexadecimal digits per byte, in order.
std::string hexLower(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view text);

} // namespace fnd
