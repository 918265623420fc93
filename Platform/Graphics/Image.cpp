#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageName.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageSource.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace gfx {
namespace {

struct Registry {
    std::mutex mutex;
    Image::NamedLookup lookup;
    Image::ResourceResolver resolver;
    std::map<std::string, Image::Ptr, std::less<>> cache;
};

Registry& registry() {
    static Registry r;
    return r;
}

// "name@2x" → 2 (the scale suffix just before the extension, or at the end).
double scaleFromName(const std::string& path) {
    std::string name =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    auto dot = name.find_last_of('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (stem.size() >= 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' &&
        std::isdigit(stem[stem.size() - 2]))
        return stem[stem.size() - 2] - '0';
    return 1;
}

} // namespace

Image::Orientation Image::orientationFromExif(int exif) {
    switch (exif) {
    case 2:
        return Orientation::UpMirrored;
    case 3:
        return Orientation::Down;
    case 4:
        return Orientation::DownMirrored;
    case 5:
        return Orientation::LeftMirrored;
    case 6:
        return Orientation::Right;
    case 7:
        return Orientation::RightMirrored;
    case 8:
        return Orientation::Left;
    default:
        return Orientation::Up;
    }
}

bool Image::swapsSides(Orientation o) {
    return o == Orientation::Left || o == Orientation::Right || o == Orientation::LeftMirrored ||
           o == Orientation::RightMirrored;
}

Image::Ptr Image::make(std::shared_ptr<const Bitmap> bitmap, double scale, Orientation orientation) {
    if (!bitmap || !(scale > 0)) return nullptr;
    auto img = std::shared_ptr<Image>(new Image());
    img->bitmap_ = std::move(bitmap);
    img->scale_ = scale;
    img->orientation_ = int(orientation) >= 0 && int(orientation) <= 7 ? orientation : Orientation::Up;
    return img;
}

Image::Ptr Image::fromData(const fnd::Data& data, double scale) {
    auto source = ImageSource::fromData(data);
    return source ? source->image(scale) : nullptr;
}

Image::Ptr Image::fromFile(const std::string& path) {
    auto source = ImageSource::fromFile(path);
    return source ? source->image(scaleFromName(path)) : nullptr;
}

Image::Ptr Image::animated(std::vector<Ptr> frames, double duration) {
    frames.erase(std::remove(frames.begin(), frames.end(), nullptr), frames.end());
    if (frames.empty()) return nullptr;
    auto img = std::shared_ptr<Image>(new Image());
    img->bitmap_ = frames.front()->bitmap_;
    img->scale_ = frames.front()->scale_;
    img->orientation_ = frames.front()->orientation_;
    img->frames_ = std::move(frames);
    img->duration_ = duration;
    return img;
}

Image::Ptr Image::animated(std::vector<Ptr> frames, std::vector<double> delays) {
    // Frames that cannot be shown leave with their delays.
    std::vector<Ptr> kept;
    std::vector<double> times;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i]) continue;
        kept.push_back(frames[i]);
        times.push_back(i < delays.size() ? delays[i] : 0);
    }
    double total = 0;
    for (double t : times)
        total += t;
    auto img = animated(std::move(kept), total);
    if (!img) return nullptr;
    std::const_pointer_cast<Image>(img)->delays_ = std::move(times);
    return img;
}

Image::Ptr Image::named(const std::string& name) {
    NamedLookup lookup;
    {
        std::lock_guard lock(registry().mutex);
        lookup = registry().lookup;
    }
    auto image = lookup ? lookup(name) : platformNamed(name);
    if (image && !imageName(image)) setImageName(image, name);
    return image;
}

Image::NamedLookup Image::exchangeNamedLookup(NamedLookup lookup) {
    std::lock_guard lock(registry().mutex);
    std::swap(registry().lookup, lookup);
    return lookup;
}

void Image::setResourceResolver(ResourceResolver resolver) {
    std::lock_guard lock(registry().mutex);
    registry().resolver = std::move(resolver);
    registry().cache.clear();
}

std::optional<std::string> Image::resourcePath(const std::string& name, const std::string& type) {
    ResourceResolver resolver;
    {
        std::lock_guard lock(registry().mutex);
        resolver = registry().resolver;
    }
    // Without a resolver of its own, the process finds named pictures in the main bundle.
    if (!resolver) return fnd::Bundle::mainBundle()->pathForResource(name, type);
    return resolver(name, type);
}

double Image::screenScale() {
    return fnd::Device::screenScale();
}

void Image::resetForTesting() {
    std::lock_guard lock(registry().mutex);
    registry().lookup = nullptr;
    registry().resolver = nullptr;
    registry().cache.clear();
}

Image::Ptr Image::platformNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().cache.find(name);
        if (it != registry().cache.end()) return it->second;
    }
    std::string base = name, type = "png";
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        base = name.substr(0, dot);
        type = name.substr(dot + 1);
    }
    std::optional<std::string> path;
    const double scale = screenScale();
    if (scale >= 2 && base.find("@2x") == std::string::npos) path = resourcePath(base + "@2x", type);
    if (!path) path = resourcePath(base, type);
    if (!path) return nullptr;
    Ptr img = fromFile(*path);
    if (img) {
        std::lock_guard lock(registry().mutex);
        registry().cache[name] = img;
    }
    return img;
}

Size Image::size() const {
    double w = bitmap_->width() / scale_, h = bitmap_->height() / scale_;
    return swapsSides(orientation_) ? Size{h, w} : Size{w, h};
}

Image::Ptr Image::withScale(double scale, Orientation orientation) const {
    auto img = std::const_pointer_cast<Image>(make(bitmap_, scale, orientation));
    if (img) {
        img->frames_ = frames_;
        img->duration_ = duration_;
        img->delays_ = delays_;
    }
    return img;
}

Image::Ptr Image::stretchable(int leftCapWidth, int topCapHeight) const {
    auto img = std::shared_ptr<Image>(new Image(*this));
    img->leftCap_ = std::max(0, leftCapWidth);
    img->topCap_ = std::max(0, topCapHeight);
    Size s = size();
    // One point in the middle stretches; a zero cap leaves that direction stretching whole.
    img->capInsets_ = {double(img->topCap_), double(img->leftCap_),
                       img->topCap_ ? std::max(0.0, s.height - img->topCap_ - 1) : 0.0,
                       img->leftCap_ ? std::max(0.0, s.width - img->leftCap_ - 1) : 0.0};
    return img;
}

Image::Ptr Image::resizable(const EdgeInsets& capInsets) const {
    auto img = std::shared_ptr<Image>(new Image(*this));
    img->capInsets_ = capInsets;
    img->leftCap_ = int(capInsets.left);
    img->topCap_ = int(capInsets.top);
    return img;
}

bool Image::isResizable() const {
    return !(capInsets_ == EdgeInsets{});
}

namespace {

// Slices that meet inside a device pixel each cover part of it, and the ground shows through
// both parts: a faint line across a stretched button wherever its width is not whole. The inner
// cuts move to the nearest pixel edge when the transform keeps the axes apart (a scale, a
// translation, quarter turns); the outer edges stay where the rectangle puts them.
void snapSeams(const AffineTransform& t, double dx[4], double dy[4]) {
    // The device coordinate a user coordinate lands on is scale * v + offset.
    auto snap = [](double v, double scale, double offset) {
        return (std::round(scale * v + offset) - offset) / scale;
    };
    // A quarter turn leaves its cosine a rounding error away from zero.
    auto none = [](double v) { return std::abs(v) < 1e-9; };
    double xScale, xOffset, yScale, yOffset;
    if (none(t.b) && none(t.c) && !none(t.a) && !none(t.d)) {
        xScale = t.a, xOffset = t.tx, yScale = t.d, yOffset = t.ty;
    } else if (none(t.a) && none(t.d) && !none(t.b) && !none(t.c)) {
        xScale = t.b, xOffset = t.ty, yScale = t.c, yOffset = t.tx;
    } else {
        return;
    }
    for (int k : {1, 2}) {
        dx[k] = std::clamp(snap(dx[k], xScale, xOffset), dx[0], dx[3]);
        dy[k] = std::clamp(snap(dy[k], yScale, yOffset), dy[0], dy[3]);
    }
    dx[2] = std::max(dx[2], dx[1]);
    dy[2] = std::max(dy[2], dy[1]);
}

} // namespace

void Image::draw(Context& context, const Rect& rect) const {
    if (rect.isEmpty()) return;
    if (!isResizable() || orientation_ != Orientation::Up) return drawUpright(context, rect);
    // Nine slices: corners at their own size (shrunk together when the rect is too small),
    // edges stretched along one direction, the centre along both.
    EdgeInsets e = capInsets_;
    Size s = size();
    double kx = e.left + e.right > rect.width() ? rect.width() / (e.left + e.right) : 1;
    double ky = e.top + e.bottom > rect.height() ? rect.height() / (e.top + e.bottom) : 1;
    double dx[4] = {rect.minX(), rect.minX() + e.left * kx, rect.maxX() - e.right * kx, rect.maxX()};
    double dy[4] = {rect.minY(), rect.minY() + e.top * ky, rect.maxY() - e.bottom * ky, rect.maxY()};
    snapSeams(context.ctm(), dx, dy);
    double sx[4] = {0, e.left * scale_, (s.width - e.right) * scale_, s.width * scale_};
    double sy[4] = {0, e.top * scale_, (s.height - e.bottom) * scale_, s.height * scale_};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect src(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            Rect dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
            context.drawBitmap(dst, *bitmap_, src);
        }
}

void Image::draw(Context& context, const Rect& rect, BlendMode mode, double alpha) const {
    context.save();
    context.setBlendMode(mode);
    context.setAlpha(alpha);
    draw(context, rect);
    context.restore();
}

void Image::drawUpright(Context& context, const Rect& rect) const {
    const double w = bitmap_->width(), h = bitmap_->height();
    const double uw = swapsSides(orientation_) ? h : w, uh = swapsSides(orientation_) ? w : h;
    context.save();
    context.translate(rect.x(), rect.y());
    context.scaleBy(rect.width() / uw, rect.height() / uh);
    context.concat(orientationTransform(orientation_, w, h));
    context.drawBitmap(Rect(0, 0, w, h), *bitmap_);
    context.restore();
}

AffineTransform orientationTransform(Image::Orientation o, double w, double h) {
    using O = Image::Orientation;
    switch (o) {
    case O::Up:
        return {};
    case O::Down:
        return {-1, 0, 0, -1, w, h};
    case O::Left:
        return {0, -1, 1, 0, 0, w}; // first row to the left edge, bottom to top
    case O::Right:
        return {0, 1, -1, 0, h, 0}; // first row to the right edge, top to bottom
    case O::UpMirrored:
        return {-1, 0, 0, 1, w, 0};
    case O::DownMirrored:
        return {1, 0, 0, -1, 0, h};
    case O::LeftMirrored:
        return {0, 1, 1, 0, 0, 0}; // transposed
    case O::RightMirrored:
        return {0, -1, -1, 0, h, w};
    }
    return {};
}

std::shared_ptr<Bitmap> uprightBitmap(const Bitmap& bm, Image::Orientation o) {
    const int w = bm.width(), h = bm.height();
    const bool swap = Image::swapsSides(o);
    const int ow = swap ? h : w, oh = swap ? w : h;
    auto out = Bitmap::make(ow, oh, bm.layout());
    if (!out) return nullptr;
    // Every orientation maps the pixel grid onto itself, so each output pixel's source moves by a
    // whole pixel per step: the inverse transform taken once at the first pixel centre.
    AffineTransform inv = orientationTransform(o, w, h).inverted();
    Point first = inv.apply(Point{0.5, 0.5});
    const int sx0 = int(std::floor(first.x)), sy0 = int(std::floor(first.y));
    const int ax = int(std::lround(inv.a)), ay = int(std::lround(inv.b)); // per step in x
    const int bx = int(std::lround(inv.c)), by = int(std::lround(inv.d)); // per step in y
    cairo_surface_flush(bm.surface());
    const std::uint8_t* src = cairo_image_surface_get_data(bm.surface());
    const int ss = cairo_image_surface_get_stride(bm.surface());
    std::uint8_t* dst = out->mutableData();
    const int ds = out->stride();
    const bool alphaOnly = bm.isAlphaOnly();
    for (int y = 0; y < oh; ++y) {
        int sx = sx0 + y * bx, sy = sy0 + y * by;
        std::uint8_t* row = dst + std::size_t(y) * ds;
        for (int x = 0; x < ow; ++x, sx += ax, sy += ay) {
            const std::uint8_t* p = src + std::size_t(sy) * ss;
            if (alphaOnly)
                row[x] = p[sx];
            else
                reinterpret_cast<std::uint32_t*>(row)[x] = reinterpret_cast<const std::uint32_t*>(p)[sx];
        }
    }
    out->markDirty();
    return out;
}

} // namespace gfx
