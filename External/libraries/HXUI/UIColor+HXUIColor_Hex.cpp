#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"

#include "Platform/Foundation/Scanner.h"

gfx::Color colorWithRGBHex(std::uint32_t hex) {
    return gfx::Color::rgb8(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

std::optional<gfx::Color> colorWithHexString(std::string_view text) {
    fnd::Scanner scanner(text);
    unsigned value = 0;
    if (!scanner.scanHexInt(&value)) return std::nullopt;
    return colorWithRGBHex(value);
}
