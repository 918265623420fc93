#include "Platform/Graphics/ImageRepresentation.h"

#include "Platform/Graphics/Codecs.h"

namespace gfx {
namespace {

std::shared_ptr<const Bitmap> upright(const Image& image) {
    if (image.orientation() == Image::Orientation::Up) return image.bitmap();
    return uprightBitmap(*image.bitmap(), image.orientation());
}

} // namespace

fnd::Data jpegRepresentation(const Image& image, double quality) {
    auto bm = upright(image);
    return bm ? codec::jpegEncode(*bm, quality) : fnd::Data{};
}

fnd::Data pngRepresentation(const Image& image) {
    auto bm = upright(image);
    return bm ? codec::pngEncode(*bm) : fnd::Data{};
}

} // namespace gfx
