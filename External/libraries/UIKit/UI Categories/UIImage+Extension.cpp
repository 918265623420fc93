#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

#include "External/libraries/UIKit/UI Categories/UIImage+ColouredString.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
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
    return imageWithString(text, font, size, scale, std::nullopt);
}

Image::Ptr imageWithString(const std::string& text, const gfx::Font& font, Size size, double scale,
                           std::optional<gfx::Color> color) {
    auto ctx = gfx::Context::makeImage(size, false, scale);
    if (!ctx) return nullptr;
    Size measured = gfx::measureText(text, font);
    if (measured.width > 0 && measured.height > 0) {
        double pointSize = std::floor(std::min(size.width / measured.width, size.height / measured.height) *
                                      font.pointSize());
        if (auto fitted = font.withSize(pointSize)) {
            Size s = gfx::measureText(text, *fitted);
            gfx::drawText(*ctx, text, gfx::Point{(size.width - s.width) / 2, (size.height - s.height) / 2},
                          *fitted, color);
        }
    }
    return ctx->makeImage();
}

// --- Operations nothing in the vault calls yet ---------------------------------------------------------

namespace {

constexpr const char* kLog = "UIImage";

// The stored pixels as premultiplied R, G, B, A bytes, rows from the top.
std::vector<std::uint8_t> rgbaOf(const Image& image) {
    return image.bitmap() ? image.bitmap()->bytes(gfx::BitmapLayout::RGBAPremultiplied)
                          : std::vector<std::uint8_t>{};
}

// A new image of the same scale and orientation from premultiplied R, G, B, A bytes.
Image::Ptr fromRGBA(const Image& like, const std::vector<std::uint8_t>& rgba, int w, int h) {
    auto bitmap =
        gfx::Bitmap::fromBytes(rgba.data(), w, h, std::size_t(w) * 4, gfx::BitmapLayout::RGBAPremultiplied);
    return bitmap ? Image::make(std::move(bitmap), like.scale(), like.orientation()) : nullptr;
}

// An image context of the stored picture's size in points (scale kept), y down.
std::shared_ptr<gfx::Context> storedSizeContext(const Image& image) {
    const double k = image.scale();
    return gfx::Context::makeImage(Size{image.pixelWidth() / k, image.pixelHeight() / k}, false, k);
}

} // namespace

Image::Ptr imageNamedNoCache(const std::string& nameWithExtension) {
    const std::string extension = fnd::text::pathExtension(nameWithExtension);
    const std::string base = fnd::text::stringByDeletingPathExtension(nameWithExtension);
    auto path = Image::resourcePath(base, extension);
    return path ? Image::fromFile(*path) : nullptr;
}

Image::Ptr linearGradientImageWithSize(Size size, gfx::Point start, gfx::Point end,
                                       const gfx::Color& startColor, const gfx::Color& endColor,
                                       double scale) {
    auto ctx = gfx::Context::makeImage(size, false, scale);
    if (!ctx) return nullptr;
    ctx->drawLinearGradient(gfx::Gradient::make({startColor, endColor}, {0.0, 1.0}), start, end);
    return ctx->makeImage();
}

Image::Ptr createThumbnail(const Image& image, int n) {
    if (n < 1 || !image.bitmap()) return nullptr;
    auto ctx = gfx::Context::makeBitmap(n, n, gfx::BitmapLayout::RGBAPremultiplied);
    if (!ctx) {
        FND_LOG_ERROR(kLog, "Context not created!");
        return nullptr;
    }
    const double W = image.pixelWidth(), H = image.pixelHeight();
    // Filled along the shorter side, centred (in whole pixels) along the longer one.
    Rect drawn;
    if (W < H) {
        const int length = int(H * n / W);
        drawn = Rect(0, (n - length) / 2, n, length);
    } else {
        const int length = int(W * n / H);
        drawn = Rect((n - length) / 2, 0, length, n);
    }
    if (image.orientation() == O::Right) {
        ctx->rotate(-M_PI / 2);
        ctx->translate(-n, 0);
    } else if (image.orientation() == O::Left) {
        ctx->rotate(M_PI / 2);
        ctx->translate(0, -n);
    }
    ctx->drawImage(drawn, *image.bitmap());
    auto bitmap = ctx->makeBitmap();
    return bitmap ? Image::make(std::move(bitmap)) : nullptr;
}

Image::Ptr grayScale(const Image& image) {
    if (!image.bitmap()) return nullptr;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    auto gray = gfx::Bitmap::fromBytes(image.bitmap()->bytes(gfx::BitmapLayout::Gray8).data(), w, h,
                                       std::size_t(w), gfx::BitmapLayout::Gray8);
    return gray ? Image::make(std::move(gray), image.scale(), image.orientation()) : nullptr;
}

Image::Ptr grayScaleWithAlpha(const Image& image) {
    std::vector<std::uint8_t> rgba = rgbaOf(image);
    if (rgba.empty()) return nullptr;
    // Laid out as RGBA-little: bytes A, B, G, R.
    std::vector<std::uint8_t> little(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const auto gray = std::uint8_t(0.3 * rgba[i] + 0.59 * rgba[i + 1] + 0.11 * rgba[i + 2]);
        little[i] = rgba[i + 3];
        little[i + 1] = little[i + 2] = little[i + 3] = gray;
    }
    const int w = image.pixelWidth(), h = image.pixelHeight();
    auto bitmap =
        gfx::Bitmap::fromBytes(little.data(), w, h, std::size_t(w) * 4, gfx::BitmapLayout::RGBALittle);
    return bitmap ? Image::make(std::move(bitmap), image.scale(), image.orientation()) : nullptr;
}

Image::Ptr gaussianBlur(const Image& image, int radius) {
    std::vector<std::uint8_t> rgba = rgbaOf(image);
    if (rgba.empty()) return nullptr;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const int r = std::max(0, radius), taps = 2 * r + 1;
    std::vector<double> weights(std::size_t(taps), 0.0);
    double sum = 0;
    for (int i = 0; i <= r; ++i) {
        const double root = std::sin(((i + 1) * M_PI / 2 - taps / 355.0) / taps);
        const double weight = root > 0 ? 355 * std::sqrt(root) : 0;
        weights[std::size_t(i)] = weights[std::size_t(taps - 1 - i)] = weight;
    }
    for (double weight : weights)
        sum += weight;
    if (!(sum > 0)) weights.assign(std::size_t(taps), 0.0), weights[std::size_t(r)] = sum = 1;
    for (double& weight : weights)
        weight /= sum;

    // One pass along a line of `count` pixels `step` samples apart; taps past either end read the
    // centre pixel.
    std::vector<double> pass(rgba.begin(), rgba.end());
    auto blurLines = [&](int lines, int count, std::size_t lineStep, std::size_t step) {
        std::vector<double> line(std::size_t(count) * 3);
        for (int l = 0; l < lines; ++l) {
            const std::size_t first = std::size_t(l) * lineStep;
            for (int at = 0; at < count; ++at)
                for (int c = 0; c < 3; ++c)
                    line[std::size_t(at) * 3 + c] = pass[first + std::size_t(at) * step + std::size_t(c)];
            for (int at = 0; at < count; ++at)
                for (int c = 0; c < 3; ++c) {
                    double value = 0;
                    for (int t = 0; t < taps; ++t) {
                        const int from = at + t - r;
                        const int use = from < 0 || from >= count ? at : from;
                        value += weights[std::size_t(t)] * line[std::size_t(use) * 3 + c];
                    }
                    pass[first + std::size_t(at) * step + std::size_t(c)] = value;
                }
        }
    };
    blurLines(h, w, std::size_t(w) * 4, 4); // rows
    blurLines(w, h, 4, std::size_t(w) * 4); // columns
    // Normalised weights sum to one only within rounding: a uniform 100 must not truncate to 99.
    constexpr double kRoundingSlack = 1e-9;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // At most the alpha, so the premultiplied pixel stays valid.
        for (int c = 0; c < 3; ++c)
            rgba[i + std::size_t(c)] =
                std::uint8_t(std::clamp(int(pass[i + std::size_t(c)] + kRoundingSlack) + 10, 0, 254));
        rgba[i + 3] = 254;
    }
    return fromRGBA(image, rgba, w, h);
}

Image::Ptr gaussianBlurQuick(const Image& image) {
    static constexpr int kWeights[5][5] = {
        {1, 4, 7, 4, 1}, {4, 16, 26, 16, 4}, {7, 26, 31, 26, 7}, {4, 16, 26, 16, 4}, {1, 4, 7, 4, 1}};
    const std::vector<std::uint8_t> rgba = rgbaOf(image);
    if (rgba.empty()) return nullptr;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    std::vector<std::uint8_t> out(rgba.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int value = 0;
                for (int dy = 0; dy < 5; ++dy)
                    for (int dx = 0; dx < 5; ++dx) {
                        // The block past the right and bottom edges repeats the edge.
                        const int sx = std::min(x + dx, w - 1), sy = std::min(y + dy, h - 1);
                        value += kWeights[dy][dx] * rgba[(std::size_t(sy) * w + sx) * 4 + c] / 273;
                    }
                out[(std::size_t(y) * w + x) * 4 + c] = std::uint8_t(std::min(value, 255));
            }
    return fromRGBA(image, out, w, h);
}

Image::Ptr pixelate(const Image& image, int cellSize, int pixelType) {
    if (cellSize < 1 || !image.bitmap()) return nullptr;
    const gfx::Bitmap& source = *image.bitmap();
    const int w = source.width(), h = source.height();
    auto ctx = gfx::Context::makeImage(Size{double(w), double(h)}, false, 1);
    if (!ctx) return nullptr;
    for (int y = 0; y < h; y += cellSize)
        for (int x = 0; x < w; x += cellSize) {
            const gfx::Pixel p = source.pixel(x, y);
            // Premultiplied in the bitmap; the fill colour is straight.
            const double a = p.a / 255.0;
            ctx->setFillColor(a > 0 ? gfx::Color(p.r / 255.0 / a, p.g / 255.0 / a, p.b / 255.0 / a, a)
                                    : gfx::Color::clear());
            const Rect cell(x, y, cellSize, cellSize);
            if (pixelType == 0)
                ctx->fillRect(cell);
            else if (pixelType == 1)
                ctx->fillEllipse(cell);
        }
    auto bitmap = ctx->makeBitmap();
    return bitmap ? Image::make(std::move(bitmap), image.scale(), image.orientation()) : nullptr;
}

Image::Ptr removeOrientationData(const Image& image) {
    if (!image.bitmap()) return nullptr;
    return Image::make(image.bitmap(), image.scale(), O::Up);
}

namespace {

// The stored bitmap drawn with drawImage (first row at the top of a y-up space, so upside down in
// this y-down context) after `transform`.
Image::Ptr drawnStored(const Image& image, const AffineTransform& transform) {
    auto ctx = image.bitmap() ? storedSizeContext(image) : nullptr;
    if (!ctx) return nullptr;
    const double k = image.scale();
    ctx->concat(transform);
    ctx->drawImage(Rect(0, 0, image.pixelWidth() / k, image.pixelHeight() / k), *image.bitmap());
    return ctx->makeImage();
}

} // namespace

Image::Ptr horizontalFlip(const Image& image) {
    const double k = image.scale();
    return drawnStored(
        image,
        AffineTransform::makeTranslation(image.pixelWidth() / k, image.pixelHeight() / k).scaled(-1, -1));
}

Image::Ptr verticalFlip(const Image& image) {
    return drawnStored(image, {});
}

Image::Ptr horizontalAndVerticalFlip(const Image& image) {
    return drawnStored(image,
                       AffineTransform::makeTranslation(image.pixelWidth() / image.scale(), 0).scaled(-1, 1));
}

Image::Ptr reflectedImageWithHeight(const Image& image, double height, double gap) {
    if (!image.bitmap() || !(height >= 0) || !(gap >= 0)) return nullptr;
    const double k = image.scale();
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const int reflection = int(std::lround(height * k)), below = reflection + int(std::lround(gap * k));
    // y up: the reflection at the bottom, the gap over it, the picture on top.
    auto ctx = gfx::Context::makeBitmap(w, h + below, gfx::BitmapLayout::ARGB32);
    if (!ctx) return nullptr;
    ctx->drawImage(Rect(0, below, w, h), *image.bitmap());
    if (reflection > 0) {
        // Gray from black at the bottom to white at the top of the gap, one row each.
        std::vector<std::uint8_t> ramp(std::size_t(reflection) * std::size_t(w));
        for (int row = 0; row < reflection; ++row) {
            const double level = double(reflection - row) / below; // rows from the top of the reflection
            std::fill_n(ramp.begin() + std::ptrdiff_t(row) * w, w,
                        std::uint8_t(std::lround(255 * std::min(level, 1.0))));
        }
        auto mask =
            gfx::Bitmap::fromBytes(ramp.data(), w, reflection, std::size_t(w), gfx::BitmapLayout::Gray8);
        if (!mask) return nullptr;
        ctx->save();
        ctx->clipToMask(Rect(0, 0, w, reflection), *mask);
        ctx->setAlpha(0.4);
        // Mirrored about the reflection's top, so the picture's last row meets the gap.
        ctx->translate(0, reflection);
        ctx->scaleBy(1, -1);
        ctx->drawImage(Rect(0, 0, w, h), *image.bitmap());
        ctx->restore();
    }
    auto bitmap = ctx->makeBitmap();
    return bitmap ? Image::make(std::move(bitmap), k) : nullptr;
}

Image::Ptr invertedImage(const Image& image) {
    if (!image.bitmap()) return nullptr;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    auto ctx = gfx::Context::makeBitmap(w, h, gfx::BitmapLayout::RGBAPremultiplied);
    if (!ctx) return nullptr;
    const Rect all(0, 0, w, h);
    ctx->drawImage(all, *image.bitmap());
    ctx->save();
    ctx->clipToMask(all, *image.bitmap());
    ctx->setFillColor(gfx::Color::whiteColor());
    ctx->fillRect(all);
    ctx->restore();
    ctx->setBlendMode(gfx::BlendMode::Difference);
    ctx->drawImage(all, *image.bitmap());
    auto bitmap = ctx->makeBitmap();
    return bitmap ? Image::make(std::move(bitmap), image.scale(), image.orientation()) : nullptr;
}

fnd::Data alphaData(const Image& image) {
    if (!image.bitmap()) {
        FND_LOG_ERROR(kLog, "Context not created!");
        return {};
    }
    return image.bitmap()->bytes(gfx::BitmapLayout::Alpha8);
}

Image::Ptr imageWithColor(const Image& image, const gfx::Color& color, gfx::BlendMode mode) {
    auto ctx = image.bitmap() ? storedSizeContext(image) : nullptr;
    if (!ctx) return nullptr;
    const double k = image.scale();
    const Rect all(0, 0, image.pixelWidth() / k, image.pixelHeight() / k);
    ctx->drawBitmap(all, *image.bitmap());
    // The mask is placed as drawImage places bitmaps (first row at the top of a y-up space): flip
    // to put it over the picture.
    ctx->translate(0, all.height());
    ctx->scaleBy(1, -1);
    ctx->clipToMask(all, *image.bitmap());
    ctx->setBlendMode(mode);
    ctx->setFillColor(color);
    ctx->fillRect(all);
    auto bitmap = ctx->makeBitmap();
    return bitmap ? Image::make(std::move(bitmap), k, image.orientation()) : nullptr;
}

void drawInRect(const Image& image, gfx::Context& context, const Rect& rect, int contentMode) {
    const Size own = image.size();
    Rect target = rect;
    const double spareX = rect.width() - own.width, spareY = rect.height() - own.height;
    auto at = [&](double x, double y) { target = Rect(std::floor(x), std::floor(y), own.width, own.height); };
    const bool sameSize = own.width == rect.width() && own.height == rect.height();
    if (!sameSize && own.width > 0 && own.height > 0) {
        switch (contentMode) {
        case 1:   // fit
        case 2: { // fill
            const double sx = rect.width() / own.width, sy = rect.height() / own.height;
            const double k = contentMode == 1 ? std::min(sx, sy) : std::max(sx, sy);
            const double w = own.width * k, h = own.height * k;
            target = Rect(std::floor(rect.x() + (rect.width() - w) / 2),
                          std::floor(rect.y() + (rect.height() - h) / 2), w, h);
            break;
        }
        case 4:
            at(rect.x() + spareX / 2, rect.y() + spareY / 2);
            break;
        case 5:
            at(rect.x() + spareX / 2, rect.y());
            break;
        case 6:
            at(rect.x() + spareX / 2, rect.maxY() - own.height);
            break;
        case 7:
            at(rect.x(), rect.y() + spareY / 2);
            break;
        case 8:
            at(rect.maxX() - own.width, rect.y() + spareY / 2);
            break;
        case 9:
            at(rect.x(), rect.y());
            break;
        case 10:
            at(rect.maxX() - own.width, rect.y());
            break;
        case 11:
            at(rect.x(), rect.maxY() - own.height);
            break;
        case 12:
            at(rect.maxX() - own.width, rect.maxY() - own.height);
            break;
        default:
            break;
        }
    }
    image.draw(context, target);
}

std::optional<gfx::Color> getColorAtX(const Image& image, int x, int y) {
    if (!image.bitmap()) return std::nullopt;
    // Points to pixels on a screen of more than one pixel a point.
    const double k = Image::screenScale() > 1 ? image.scale() : 1;
    const long long px = std::llround(x * k), py = std::llround(y * k);
    if (x < 0 || y < 0 || px >= image.pixelWidth() || py >= image.pixelHeight()) return std::nullopt;
    const gfx::Pixel p = image.bitmap()->pixel(int(px), int(py));
    if (p.a == 0) return gfx::Color::clear();
    const double a = p.a / 255.0;
    return gfx::Color(p.r / 255.0 / a, p.g / 255.0 / a, p.b / 255.0 / a, a);
}
