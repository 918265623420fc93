#pragma once
// Base64 text of bytes: the RFC 4648 alphabet, "=" padding, no line breaks. Callers that need
// lines (MIME bodies) break the text themselves.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fnd {

std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(std::string_view bytes);

} // namespace fnd
