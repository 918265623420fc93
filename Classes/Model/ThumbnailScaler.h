#pragma once
// Bounded pictures of image files: the picture at most a given number of pixels on its longer
// side, turned upright by the file's orientation, decoded from the full image (never an embedded
// preview) and without decoding more of a large JPEG than that size needs.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Image.h"

class ThumbnailScaler {
public:
    explicit ThumbnailScaler(fnd::URL url) : url_(std::move(url)) {}

    const fnd::URL& url() const { return url_; }
    // Null when the file cannot be opened as an image or decoded.
    gfx::Image::Ptr resizeImageToMaxSize(float maxPixels) const;

private:
    fnd::URL url_;
};
