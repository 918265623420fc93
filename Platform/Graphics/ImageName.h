#pragma once
// The name a picture was looked up by (Image::named, a theme's imageNamed), kept beside the image
// for whoever finds pictures by name as a person reads them (accessibility, test drivers). An
// image made otherwise has none. Any thread.

#include "Platform/Graphics/Image.h"

#include <optional>
#include <string>

namespace gfx {

void setImageName(const Image::Ptr& image, const std::string& name);
std::optional<std::string> imageName(const Image::Ptr& image);

} // namespace gfx
