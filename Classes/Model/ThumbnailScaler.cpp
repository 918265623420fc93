#include "Classes/Model/ThumbnailScaler.h"

#include "Platform/Graphics/ImageSource.h"

gfx::Image::Ptr ThumbnailScaler::resizeImageToMaxSize(float maxPixels) const {
    auto source = gfx::ImageSource::fromFile(url_.path());
    if (!source) return nullptr;
    gfx::ImageSource::ThumbnailOptions options;
    options.maxPixelSize = int(maxPixels);
    options.transformByOrientation = true;
    options.alwaysFromImage = true;
    auto bitmap = source->thumbnail(options);
    return bitmap ? gfx::Image::make(std::move(bitmap)) : nullptr;
}
