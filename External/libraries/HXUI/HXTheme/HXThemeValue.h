#pragma once
// The values a theme holds: its constants are the tagged texts of the theme files ("#3366cc",
// "(CGSize){64, 64}") or objects parsed from typed dictionaries (a font, a colour, an image, a
// text-attribute dictionary); text attributes add boxed sizes and integers.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

struct HXTextAttributes;
using HXTextAttributesPtr = std::shared_ptr<const HXTextAttributes>;

using HXThemeValue = std::variant<std::string, gfx::Color, gfx::Font::Ptr, gfx::Image::Ptr,
                                  HXTextAttributesPtr, fnd::Size, int>;

// A text-attribute dictionary: each key as the theme file wrote it ("textColor", "font",
// "shadowOffset", ...) with its converted value.
struct HXTextAttributes {
    std::map<std::string, HXThemeValue, std::less<>> values;

    const HXThemeValue* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

// The constants of a theme: one dictionary shared by every file the theme applies.
using HXThemeConstants = std::map<std::string, HXThemeValue, std::less<>>;

// The value as a setter argument: the object itself (text as std::string, a colour, a font, an
// image, a text-attribute dictionary, a size, an integer).
inline std::any hxThemeArgument(const HXThemeValue& value) {
    return std::visit([](const auto& v) { return std::any(v); }, value);
}
