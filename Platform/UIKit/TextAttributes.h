#pragma once
// The text attributes a bar takes for its title: font, text colour, shadow colour and shadow
// offset. An attribute left out keeps the bar's own look for it.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

#include <optional>

namespace ui {

struct TextAttributes {
    gfx::Font::Ptr font;
    std::optional<gfx::Color> textColor;
    std::optional<gfx::Color> textShadowColor;
    std::optional<fnd::Size> textShadowOffset;

    bool operator==(const TextAttributes&) const = default;
};

} // namespace ui
