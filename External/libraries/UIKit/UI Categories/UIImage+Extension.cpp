#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>
#include <cmath>

using gfx::AffineTransform;
using gfx::Image;
using gfx::Rect;
using gfx::Size;

namespace {

using O = Image::Orientation;

// How the stored bitmap (W × H) is turned upright in a y-up drawing space.
AffineTransform uprightTransform(O o, double W, double H) {
    switch (o) {
    case O::Up:
        return {};
    case O::Down:
        return AffineTransform::makeTranslation(W, H).rotated(M_PI);
    case O::Left:
        return AffineTransform::makeTranslation(0, W).rotated(3 * M_PI / 2);
    case O::Right:
        return AffineTransform::makeTranslation(H, 0).rotated(M_PI / 2);
    case O::UpMirrored:
        return AffineTransform::makeTranslation(W, 0).scaled(-1, 1);
    case O::DownMirrored:
        return AffineTransform::makeTranslation(0, H).scaled(1, -1);
    case O::LeftMirrored:
        return AffineTransform::makeTranslation(H, W).scaled(-1, 1).rotated(3 * M_PI / 2);
    case O::RightMirrored:
        return AffineTransform::makeScale(-1, 1).rotated(M_PI / 2);
    }
    // Only reachable by forcing a value into the enumeration: a programming error.
    FND_ASSERT(false, "Invalid image orientation");
    return {};
}

} // namespace

std::shared_ptr<gfx::Context> CreateBitmapContext(int width, int height) {
    return gfx::Context::makeBitmap(width, height, gfx::BitmapLayout::ARGB32);
}

Rect RectMakeRounded(double x, double y, double width, double height) {
    return Rect(std::round(x), std::round(y), std::round(width), std::round(height));
}

Rect RectMakeCentered(const Rect& r, Size s) {
    return Rect((r.width() - s.width) / 2, (r.height() - s.height) / 2, s.width, s.height);
}

Image::Ptr scaleAndRotate(const Image::Ptr& image, int maximum) {
    if (!image) return nullptr;
    const double W = image->pixelWidth(), H = image->pixelHeight();
    const O o = image->orientation();
    if (W <= maximum && H <= maximum && o == O::Up) return image;

    Size target{W, H};
    if (H > maximum) {
        const double m = maximum, q = W / H;
        if (q > 1)
            target = {m, std::floor(m / q)};
        else
            target = {std::ceil((m + 1) * q) + 1, m + 1};
    }
    // The scale follows the unturned target width, so a turned picture keeps its pixel size.
    const double k = target.width / W;
    if (Image::swapsSides(o)) std::swap(target.width, target.height);

    auto ctx = gfx::Context::makeImage(target, false, 1);
    if (!ctx) return nullptr;
    if (o == O::Left || o == O::Right) {
        ctx->scaleBy(-k, k);
        ctx->translate(-H, 0);
    } else {
        // Flip the y-down image context to the y-up space the transforms are written for. The
        // mirrored turned orientations land in a space W tall (flipping by H shifted them off
        // the canvas for any picture that is not square).
        bool turned = o == O::LeftMirrored || o == O::RightMirrored;
        ctx->scaleBy(k, -k);
        ctx->translate(0, turned ? -W : -H);
    }
    ctx->concat(uprightTransform(o, W, H));
    ctx->drawImage(Rect(0, 0, W, H), *image->bitmap());
    return ctx->makeImage();
}

Image::Ptr rescaleImageToSize(const Image& image, Size size) {
    Size whole{std::round(size.width), std::round(size.height)};
    auto ctx = gfx::Context::makeImage(whole, false, 1);
    if (!ctx) return nullptr;
    image.draw(*ctx, Rect(0, 0, whole.width, whole.height));
    return ctx->makeImage();
}

Image::Ptr cropImageToRect(const Image& image, const Rect& rect) {
    auto ctx = gfx::Context::makeImage(rect.size, false, 1);
    if (!ctx) return nullptr;
    Size s = image.size();
    image.draw(*ctx, Rect(-rect.x(), -rect.y(), s.width, s.height));
    return ctx->makeImage();
}

Size calculateNewSizeForCroppingBox(const Image& image, Size box) {
    Size s = image.size();
    if (s.width < s.height) return {box.width, box.width * s.height / s.width};
    return {box.height * s.width / s.height, box.height};
}

Image::Ptr cropCenterAndScaleImageToSize(const Image& image, Size size) {
    Size s = calculateNewSizeForCroppingBox(image, size);
    Image::Ptr scaled = rescaleImageToSize(image, s);
    if (!scaled) return nullptr;
    return cropImageToRect(
        *scaled, Rect((s.width - size.width) / 2, (s.height - size.height) / 2, size.width, size.height));
}

Image::Ptr croppedImage(const Image& image, const Rect& rect) {
    const double k = image.scale();
    Rect px = gfx::integral(Rect(rect.x() * k, rect.y() * k, rect.width() * k, rect.height() * k));
    auto part = image.bitmap()->cropped(int(px.x()), int(px.y()), int(px.width()), int(px.height()));
    if (!part) return nullptr;
    return Image::make(std::move(part), k, image.orientation());
}

Image::Ptr imageWithMask(const Image& image, const Image& mask) {
    auto stencil = gfx::Bitmap::makeImageMask(*mask.bitmap());
    const int w = image.pixelWidth(), h = image.pixelHeight();
    auto ctx = gfx::Context::makeBitmap(w, h, gfx::BitmapLayout::ARGB32);
    if (!stencil || !ctx) return nullptr;
    ctx->clipToMask(Rect(0, 0, w, h), *stencil);
    ctx->drawImage(Rect(0, 0, w, h), *image.bitmap());
    return Image::make(ctx->makeBitmap(), image.scale(), image.orientation());
}

Image::Ptr decompressImage(const Image& image) {
    const double W = image.pixelWidth(), H = image.pixelHeight();
    const O o = image.orientation();
    const bool swap = Image::swapsSides(o);
    const int cw = int(swap ? H : W), ch = int(swap ? W : H);
    auto ctx = gfx::Context::makeBitmap(
        cw, ch, image.bitmap()->hasAlpha() ? gfx::BitmapLayout::RGBALittle : gfx::BitmapLayout::RGBXLittle);
    if (!ctx) return nullptr;
    if (o == O::Left || o == O::Right) {
        ctx->translate(cw, ch);
        ctx->scaleBy(-1, -1);
    }
    ctx->concat(uprightTransform(o, W, H));
    ctx->drawImage(Rect(0, 0, W, H), *image.bitmap());
    return Image::make(ctx->makeBitmap(), image.scale(), O::Up);
}

Size rawImageSize(const Image& image) {
    return {double(image.pixelWidth()), double(image.pixelHeight())};
}

Image::Ptr imageWithString(const std::string& text, const gfx::Font& font, Size size, double scale) {
    auto ctx = gfx::Context::makeImage(size, false, scale);
    if (!ctx) return nullptr;
    Size measured = gfx::measureText(text, font);
    if (measured.width > 0 && measured.height > 0) {
        double pointSize = std::floor(std::min(size.width / measured.width, size.height / measured.height) *
                                      font.pointSize());
        if (auto fitted = font.withSize(pointSize)) {
            Size s = gfx::measureText(text, *fitted);
            gfx::drawText(*ctx, text, gfx::Point{(size.width - s.width) / 2, (size.height - s.height) / 2},
                          *fitted);
        }
    }
    return ctx->makeImage();
}
