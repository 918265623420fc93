#pragma once
// MD5 digests as 32 lower-case hexadecimal digits, two per digest byte in digest order. Names of
// stored files derive from them, so they must equal the published MD5 of the same bytes.
// Thread-safe.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fnd {

std::string md5Hex(std::span<const std::uint8_t> bytes);
// The digest of the text's bytes as given (UTF-8), without a terminating zero.
std::string md5Hex(std::string_view text);

} // namespace fnd
