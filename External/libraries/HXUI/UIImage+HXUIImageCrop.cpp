#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"

#include "Platform/Graphics/Context.h"

gfx::Image::Ptr cropToRect(const gfx::Image& image, const gfx::Rect& rect) {
    auto ctx = gfx::Context::makeImage(rect.size, false, image.scale());
    if (!ctx) return nullptr;
    // Flipped to y up, where the stored bitmap draws with its first row at the top.
    const gfx::Size s = image.size();
    ctx->translate(0, rect.height());
    ctx->scaleBy(1, -1);
    ctx->drawImage(gfx::Rect(-rect.x(), rect.y() + rect.height() - s.height, s.width, s.height),
                   *image.bitmap());
    return ctx->makeImage();
}
