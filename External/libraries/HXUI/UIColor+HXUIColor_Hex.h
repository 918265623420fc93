#pragma once
// Colours from hexadecimal RGB numbers and texts, as theme files and settings store them.

#include "Platform/Graphics/Color.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Red from bits 16-23, green 8-15, blue 0-7; the top byte is ignored; opaque.
gfx::Color colorWithRGBHex(std::uint32_t hex);
// The text read as a hexadecimal number (leading white space and "0x" skipped, reading stops at
// the first other character); no colour when it does not start with a digit. Callers that allow
// a leading "#" remove it first.
std::optional<gfx::Color> colorWithHexString(std::string_view text);
