#pragma once
// The current theme's pictures, sizes and numbers for the browsing views: null, zero or none while
// no theme is loaded, so that the views can be made (and tested) without one.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <string_view>

namespace browsing {

gfx::Image::Ptr themeImageNamed(std::string_view name);
gfx::Image::Ptr themeImageForConstant(std::string_view name);
fnd::Size themeSizeForConstant(std::string_view name);
float themeFloatForConstant(std::string_view name);

} // namespace browsing
