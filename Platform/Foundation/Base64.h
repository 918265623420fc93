#pragma once
// Base64 text of bytes: the RFC 4648 alphabet, "=" padding, no line breaks. Callers that need
// lines (MIME bodies) break the text themselves.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fnd {

std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(std::string_view bytes);
// The bytes of Base64 text in the same alphabet; padding may be left out. Nothing for a character
// outside the alphabet or a length no encoder makes.
std::optional<std::string> fromBase64(std::string_view text);

} // namespace fnd
