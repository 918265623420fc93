#pragma once
// Text drawn into a picture in a colour of its own, for marks that must stand out on a themed
// row (a dark theme loses black ink).

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"

#include <optional>
#include <string>

// As imageWithString (the text as large as fits `size`, centred, in a transparent image at
// `scale`), in `color`; black without one.
gfx::Image::Ptr imageWithString(const std::string& text, const gfx::Font& font, gfx::Size size, double scale,
                                std::optional<gfx::Color> color);
