#include "Platform/Graphics/Context.h"

#include "Platform/Graphics/AffineResample.h"
#include "Platform/Graphics/AlphaBlur.h"
#include "Platform/Graphics/ResampledBitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace gfx {
namespace {

cairo_operator_t toCairo(BlendMode m) {
    switch (m) {
    case BlendMode::Normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy:
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn:
        return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut:
        return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop:
        return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR:
        return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusDarker:
        return CAIRO_OPERATOR_DARKEN; // no exact Cairo counterpart
    case BlendMode::PlusLighter:
        return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

} // namespace

std::shared_ptr<Context> Context::makeBitmap(int width, int height, BitmapLayout layout, void* data,
                                             std::size_t bytesPerRow) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    std::size_t minRow = std::size_t(width) * bytesPerPixel(layout);
    if (data && bytesPerRow == 0) bytesPerRow = minRow;
    if (data && bytesPerRow < minRow) return nullptr;
    auto ctx = std::shared_ptr<Context>(new Context());
    ctx->width_ = width;
    ctx->height_ = height;
    ctx->layout_ = layout;
    // Cairo draws straight into memory laid out as its own ARGB32 or A8 formats.
    bool direct =
        data && (layout == BitmapLayout::ARGB32 || layout == BitmapLayout::Alpha8) && bytesPerRow % 4 == 0;
    cairo_format_t fmt = layout == BitmapLayout::Alpha8 ? CAIRO_FORMAT_A8
                         : layoutHasAlpha(layout)       ? CAIRO_FORMAT_ARGB32
                                                        : CAIRO_FORMAT_RGB24;
    if (direct) {
        ctx->surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), fmt, width,
                                                            height, int(bytesPerRow));
    } else {
        ctx->surface_ = cairo_image_surface_create(fmt, width, height);
    }
    if (cairo_surface_status(ctx->surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
    if (data && !direct) {
        ctx->external_ = data;
        ctx->externalBytesPerRow_ = bytesPerRow;
        auto initial = Bitmap::fromBytes(data, width, height, bytesPerRow, layout);
        if (initial) {
            cairo_t* cr = cairo_create(ctx->surface_);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, initial->surface(), 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
    }
    ctx->opaque_ = !layoutHasAlpha(layout);
    ctx->cr_ = cairo_create(ctx->surface_);
    ctx->base_ = {1, 0, 0, -1, 0, double(height)}; // y up from the bottom left
    cairo_matrix_t m = toCairo(ctx->base_);
    cairo_set_matrix(ctx->cr_, &m);
    return ctx;
}

std::shared_ptr<Context> Context::makeImage(Size size, bool opaque, double scale) {
    if (!(scale > 0)) scale = 1;
    int w = int(std::ceil(size.width * scale - 1e-6)), h = int(std::ceil(size.height * scale - 1e-6));
    auto ctx = makeBitmap(w, h, opaque ? BitmapLayout::RGBXLittle : BitmapLayout::ARGB32);
    if (!ctx) return nullptr;
    ctx->imageContext_ = true;
    ctx->scale_ = scale;
    ctx->base_ = AffineTransform::makeScale(scale, scale); // y down from the top left
    cairo_matrix_t m = toCairo(ctx->base_);
    cairo_set_matrix(ctx->cr_, &m);
    return ctx;
}

Context::~Context() {
    flush();
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void Context::flush() {
    if (!surface_) return;
    cairo_surface_flush(surface_);
    if (!external_) return;
    std::vector<std::uint8_t> bytes = data();
    std::size_t row = std::size_t(width_) * bytesPerPixel(layout_);
    auto* dst = static_cast<std::uint8_t*>(external_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(dst + y * externalBytesPerRow_, bytes.data() + y * row, row);
}

std::shared_ptr<Bitmap> Context::makeBitmap() {
    cairo_surface_flush(surface_);
    cairo_format_t fmt = cairo_image_surface_get_format(surface_);
    cairo_surface_t* copy = cairo_image_surface_create(fmt, width_, height_);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(copy);
    const std::uint8_t* src = cairo_image_surface_get_data(surface_);
    std::uint8_t* dst = cairo_image_surface_get_data(copy);
    int ss = cairo_image_surface_get_stride(surface_), ds = cairo_image_surface_get_stride(copy);
    for (int y = 0; y < height_; ++y)
        std::memcpy(dst + y * ds, src + y * ss, std::min(ss, ds));
    cairo_surface_mark_dirty(copy);
    return Bitmap::adopt(copy, layout_);
}

std::vector<std::uint8_t> Context::data() {
    auto bm = makeBitmap();
    return bm ? bm->bytes(layout_) : std::vector<std::uint8_t>{};
}

Image::Ptr Context::makeImage() {
    return Image::make(makeBitmap(), imageContext_ ? scale_ : 1);
}

void Context::save() {
    cairo_save(cr_);
    stack_.push_back(state_);
}

void Context::restore() {
    if (stack_.empty()) return;
    cairo_restore(cr_);
    state_ = std::move(stack_.back());
    stack_.pop_back();
}

void Context::translate(double tx, double ty) {
    cairo_translate(cr_, tx, ty);
}
void Context::scaleBy(double sx, double sy) {
    if (sx != 0 && sy != 0) cairo_scale(cr_, sx, sy);
}
void Context::rotate(double angle) {
    cairo_rotate(cr_, angle);
}
void Context::concat(const AffineTransform& t) {
    if (!t.isInvertible()) return;
    cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

AffineTransform Context::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return fromCairo(m);
}

void Context::setLineWidth(double w) {
    cairo_set_line_width(cr_, std::max(0.0, w));
}
void Context::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}
void Context::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}
void Context::setMiterLimit(double limit) {
    cairo_set_miter_limit(cr_, limit);
}
void Context::setLineDash(double phase, const std::vector<double>& lengths) {
    cairo_set_dash(cr_, lengths.data(), int(lengths.size()), phase);
}
void Context::setShouldAntialias(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::setShadow(Size offset, double blur, std::optional<Color> color) {
    state_.shadowOffset = offset;
    state_.shadowBlur = std::max(0.0, blur);
    state_.shadowColor = color;
}

void Context::beginPath() {
    cairo_new_path(cr_);
}
void Context::moveTo(double x, double y) {
    cairo_move_to(cr_, x, y);
}
void Context::lineTo(double x, double y) {
    if (!cairo_has_current_point(cr_)) return cairo_move_to(cr_, x, y);
    cairo_line_to(cr_, x, y);
}
void Context::curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c1x, c1y);
    cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}
void Context::closePath() {
    cairo_close_path(cr_);
}

void Context::addPath(const Path& p) {
    p.appendTo(cr_);
}

namespace {
// The current point in user space, if any, as a one-element path to continue from.
Path continuing(cairo_t* cr) {
    Path p;
    if (cairo_has_current_point(cr)) {
        double x, y;
        cairo_get_current_point(cr, &x, &y);
        p.moveTo({x, y});
    }
    return p;
}

} // namespace

void Context::addArc(double x, double y, double radius, double a0, double a1, bool clockwise) {
    Path p = continuing(cr_);
    std::size_t skip = p.elements().size();
    p.addArc({x, y}, radius, a0, a1, clockwise);
    p.appendTo(cr_, skip);
}

void Context::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    Path p = continuing(cr_);
    std::size_t skip = p.elements().size();
    p.addArcToPoint({x1, y1}, {x2, y2}, radius);
    p.appendTo(cr_, skip);
}

void Context::addRect(const Rect& r) {
    addPath(Path::rect(r));
}
void Context::addEllipse(const Rect& r) {
    addPath(Path::ellipse(r));
}

bool Context::isPathEmpty() const {
    cairo_path_t* p = cairo_copy_path(cr_);
    bool empty = p->num_data == 0;
    cairo_path_destroy(p);
    return empty;
}

void Context::setSource(cairo_t* cr, const Color& c, double alpha) {
    if (c.isPattern() && c.patternImage() && c.patternImage()->bitmap()) {
        const Image& img = *c.patternImage();
        cairo_pattern_t* p = cairo_pattern_create_for_surface(img.bitmap()->surface());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, img.scale(), img.scale());
        cairo_pattern_set_matrix(p, &m);
        if (alpha < 1) {
            cairo_push_group(cr);
            cairo_set_source(cr, p);
            cairo_paint_with_alpha(cr, alpha);
            cairo_pop_group_to_source(cr);
        } else {
            cairo_set_source(cr, p);
        }
        cairo_pattern_destroy(p);
        return;
    }
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * alpha);
}

void Context::render(const std::function<void(cairo_t*)>& fn, bool alphaInSource) {
    const double alpha = std::clamp(state_.alpha, 0.0, 1.0);
    const cairo_operator_t op = toCairo(state_.blend);
    const bool shadow = state_.shadowColor && state_.shadowColor->alpha() > 0;
    if (!shadow && state_.masks.empty()) {
        cairo_save(cr_);
        cairo_set_operator(cr_, op);
        if (alpha >= 1 || alphaInSource) {
            fn(cr_);
        } else {
            cairo_push_group(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
            state_.alpha = 1; // the group is composited at the alpha
            fn(cr_);
            state_.alpha = alpha;
            cairo_pattern_t* content = cairo_pop_group(cr_);
            cairo_set_operator(cr_, op);
            if (op == CAIRO_OPERATOR_CLEAR) {
                cairo_mask(cr_, content);
            } else {
                cairo_set_source(cr_, content);
                cairo_paint_with_alpha(cr_, alpha);
            }
            cairo_pattern_destroy(content);
        }
        cairo_restore(cr_);
        return;
    }

    // Through a full-size layer in device space: the drawing at full alpha, cut by the mask
    // clips, then its shadow and itself composited with the blend mode and alpha.
    double savedAlpha = state_.alpha;
    state_.alpha = 1;
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    fn(cr_);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    state_.alpha = savedAlpha;

    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* lc = cairo_create(layer);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_set_matrix(lc, &m);
    cairo_set_source(lc, content);
    cairo_paint(lc);
    cairo_pattern_destroy(content);
    cairo_identity_matrix(lc);
    for (const auto& mask : state_.masks) {
        cairo_set_operator(lc, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_rgba(lc, 0, 0, 0, 1);
        cairo_mask(lc, mask->pattern);
    }
    cairo_destroy(lc);
    cairo_surface_flush(layer);

    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, op);
    if (shadow) paintShadow(layer);
    if (op == CAIRO_OPERATOR_CLEAR) {
        cairo_mask_surface(cr_, layer, 0, 0);
    } else {
        cairo_set_source_surface(cr_, layer, 0, 0);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
    cairo_surface_destroy(layer);
}

void Context::paintShadow(cairo_surface_t* layer) {
    // The layer's coverage, blurred, painted in the shadow colour at the offset. The offset is in
    // the base space: scaled by the context's scale, and y up in bitmap contexts.
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    cairo_surface_flush(a8);
    std::uint8_t* dst = cairo_image_surface_get_data(a8);
    int ds = cairo_image_surface_get_stride(a8);
    const std::uint8_t* src = cairo_image_surface_get_data(layer);
    int ss = cairo_image_surface_get_stride(layer);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + std::size_t(y) * ss);
        for (int x = 0; x < width_; ++x)
            dst[std::size_t(y) * ds + x] = std::uint8_t(row[x] >> 24);
    }
    int radius = int(std::lround(state_.shadowBlur * scale_ / 2));
    blurAlpha(dst, width_, height_, ds, radius);
    cairo_surface_mark_dirty(a8);
    Point off = base_.apply(Point{state_.shadowOffset.width, state_.shadowOffset.height});
    Point origin = base_.apply(Point{0, 0});
    const Color& c = *state_.shadowColor;
    cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha() * std::clamp(state_.alpha, 0.0, 1.0));
    cairo_mask_surface(cr_, a8, off.x - origin.x, off.y - origin.y);
    cairo_surface_destroy(a8);
}

void Context::draw(const std::function<void(cairo_t*)>& fn) {
    render(fn, false);
}

void Context::fillPath(FillRule rule) {
    render(
        [&](cairo_t* cr) {
            setSource(cr, state_.fill, state_.alpha);
            cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                              : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr);
        },
        true);
    cairo_new_path(cr_);
}

void Context::strokePath() {
    render(
        [&](cairo_t* cr) {
            setSource(cr, state_.stroke, state_.alpha);
            cairo_stroke_preserve(cr);
        },
        true);
    cairo_new_path(cr_);
}

void Context::drawPath(PathDrawingMode mode) {
    bool fill = mode != PathDrawingMode::Stroke, stroke = mode == PathDrawingMode::Stroke ||
                                                          mode == PathDrawingMode::FillStroke ||
                                                          mode == PathDrawingMode::EvenOddFillStroke;
    bool evenOdd = mode == PathDrawingMode::EvenOddFill || mode == PathDrawingMode::EvenOddFillStroke;
    render(
        [&](cairo_t* cr) {
            if (fill) {
                setSource(cr, state_.fill, state_.alpha);
                cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                cairo_fill_preserve(cr);
            }
            if (stroke) {
                setSource(cr, state_.stroke, state_.alpha);
                cairo_stroke_preserve(cr);
            }
        },
        !(fill && stroke));
    cairo_new_path(cr_);
}

void Context::fillRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    fillPath();
}

void Context::strokeRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    strokePath();
}

void Context::clearRect(const Rect& r) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    addRect(r);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Context::fillEllipse(const Rect& r) {
    cairo_new_path(cr_);
    addEllipse(r);
    fillPath();
}

void Context::strokeEllipse(const Rect& r) {
    cairo_new_path(cr_);
    addEllipse(r);
    strokePath();
}

void Context::strokeLineSegments(const std::vector<Point>& points) {
    cairo_new_path(cr_);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        cairo_move_to(cr_, points[i].x, points[i].y);
        cairo_line_to(cr_, points[i + 1].x, points[i + 1].y);
    }
    strokePath();
}

void Context::clip(FillRule rule) {
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void Context::clipToRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    clip();
}

void Context::clipToMask(const Rect& r, const Bitmap& mask) {
    if (r.isEmpty()) {
        clipToRect(Rect(0, 0, 0, 0));
        return;
    }
    // Coverage in A8: alpha-only bitmaps as they are, images with alpha by alpha, opaque images by gray.
    cairo_surface_t* cov = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width(), mask.height());
    cairo_surface_flush(cov);
    std::uint8_t* d = cairo_image_surface_get_data(cov);
    const int ds = cairo_image_surface_get_stride(cov);
    const int w = mask.width();
    const auto coverage = mask.bytes(mask.isAlphaOnly() || mask.hasAlpha() ? BitmapLayout::Alpha8 : BitmapLayout::Gray8);
    for (int y = 0; y < mask.height(); ++y)
        std::memcpy(d + std::size_t(y) * ds, coverage.data() + std::size_t(y) * w, std::size_t(w));
    cairo_surface_mark_dirty(cov);
    auto clip = std::make_shared<MaskClip>();
    clip->pattern = cairo_pattern_create_for_surface(cov);
    cairo_surface_destroy(cov);
    cairo_pattern_set_extend(clip->pattern, CAIRO_EXTEND_NONE);
    // Device → mask pixels: the inverse of (CTM · place in r with the first row at r's max y).
    AffineTransform place = AffineTransform::makeScale(r.width() / mask.width(), -r.height() / mask.height())
                                .concat(AffineTransform::makeTranslation(r.x(), r.maxY()))
                                .concat(ctm());
    cairo_matrix_t m = toCairo(place.inverted());
    cairo_pattern_set_matrix(clip->pattern, &m);
    // Also bound drawing to r, as the mask covers nothing outside it.
    clipToRect(r);
    state_.masks.push_back(std::move(clip));
}

Rect Context::clipBoundingBox() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

void Context::drawLinearGradient(const Gradient& g, Point start, Point end, bool before, bool after) {
    if (!g.isValid()) return;
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (std::size_t i = 0; i < g.colors.size(); ++i) {
        const Color& c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(p, g.locations[i], c.red(), c.green(), c.blue(), c.alpha());
    }
    cairo_pattern_set_extend(p, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    render(
        [&](cairo_t* cr) {
            cairo_set_source(cr, p);
            cairo_paint_with_alpha(cr, std::clamp(state_.alpha, 0.0, 1.0));
        },
        true);
    cairo_pattern_destroy(p);
}

void Context::drawImage(const Rect& r, const Bitmap& bitmap) {
    cairo_save(cr_);
    cairo_translate(cr_, r.x(), r.maxY());
    cairo_scale(cr_, 1, -1);
    drawBitmap(Rect(0, 0, r.width(), r.height()), bitmap);
    cairo_restore(cr_);
}

void Context::drawBitmap(const Rect& r, const Bitmap& bitmap) {
    drawBitmap(r, bitmap, Rect(0, 0, bitmap.width(), bitmap.height()));
}

namespace {

bool onWholePixel(double v) {
    return std::abs(v - std::round(v)) < 1e-9;
}

// A bitmap drawn upright and scaled to a whole number of device pixels (under the current
// user-to-device transform, with the bitmap in user space at (0, 0)) is drawn from a copy
// resampled at that size, kept from the second drawing at that size on. A picture that grows is
// resampled by Cairo's good filter, which gives the same pixels as resampling it on every drawing
// when it lies on whole pixels. One that shrinks (a thumbnail in its row, a photo fitted to the
// screen) is averaged by Bitmap::scaled, on its first drawing too, so it looks the same before
// and after its copy is kept: Cairo's good filter visits every tap of every pixel in scalar code,
// about half a millisecond for a thumbnail, which a screen of new rows pays for each row. Null
// when the drawing is not of that kind, or a growing picture has no copy kept yet.
std::shared_ptr<const Bitmap> resampledForDevice(cairo_t* cr, const Bitmap& bitmap) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return nullptr;
    const auto size = ResampledBitmaps::sizeWorthACopy(bitmap, m.xx, m.yy);
    if (!size) return nullptr;
    const auto [dw, dh] = *size;
    const bool shrinks = dw <= bitmap.width() && dh <= bitmap.height();
    const auto make = [&]() -> std::shared_ptr<Bitmap> {
        if (shrinks) return bitmap.scaled(dw, dh);
        auto copy = Bitmap::make(dw, dh, bitmap.hasAlpha() ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
        if (!copy) return nullptr;
        cairo_t* c = cairo_create(copy->surface());
        cairo_scale(c, m.xx, m.yy);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(bitmap.surface());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
        cairo_set_source(c, p);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(c, 0, 0, bitmap.width(), bitmap.height());
        cairo_fill(c);
        cairo_pattern_destroy(p);
        cairo_destroy(c);
        copy->markDirty();
        return copy;
    };
    if (auto kept = ResampledBitmaps::find(bitmap, dw, dh, make)) return kept;
    return shrinks ? make() : nullptr;
}

// Laid over an image through a clip of whole-pixel rectangles (a screen redrawing what changed),
// a turned picture is sampled and blended straight into the image's pixels, its outline smoothed
// by paintAffineOver: no picture of the samples is made, nor clipped to the outline by Cairo.
// False (nothing drawn) for any other drawing.
bool paintTurnedOver(cairo_t* cr, const Bitmap& source, const AffineTransform& toSource, const Rect& outline,
                     double alpha, const Rect& box) {
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                r.height == std::floor(r.height);
    }
    if (!whole) {
        cairo_rectangle_list_destroy(clip);
        return false;
    }
    double ox, oy; // device → the image's pixels
    cairo_surface_get_device_offset(target, &ox, &oy);
    const Rect image(-ox, -oy, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    cairo_surface_flush(target);
    std::uint8_t* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    bool drawn = true;
    for (int i = 0; drawn && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clip->rectangles[i];
        const Rect part = intersection(intersection(Rect(c.x, c.y, c.width, c.height), box), image);
        if (isNull(part) || part.isEmpty()) continue;
        const int x = int(part.x()), y = int(part.y());
        drawn = paintAffineOver(source, toSource, outline, alpha, x, y, int(part.width()), int(part.height()),
                                data + std::size_t(y + oy) * std::size_t(stride) + std::size_t(x + ox) * 4,
                                stride, format == CAIRO_FORMAT_RGB24);
    }
    cairo_rectangle_list_destroy(clip);
    cairo_surface_mark_dirty(target);
    return drawn;
}

// A bitmap drawn shrunk while turned or slanted (a spinning or folding picture): Cairo's good
// filter would average a wide footprint of the bitmap for every pixel drawn, on every frame. It is
// drawn instead from the bitmap halved as often as it takes to shrink it by no more than half, with
// bilinear filtering: the sharpest direction keeps at least one source pixel per device pixel, and
// the halved copies are kept with the bitmap. The samples are taken by resampleAffine into a
// picture of the device pixels the drawing reaches, which Cairo then lays down through the
// bitmap's turned outline, its edges smoothed as before. False (nothing drawn) for other drawings.
bool drawTurned(cairo_t* cr, const Bitmap& bitmap, double alpha) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (std::abs(m.xy) < 1e-9 && std::abs(m.yx) < 1e-9) return false;
    // The larger singular value of the linear part: the least shrunk direction.
    const double sum = m.xx * m.xx + m.xy * m.xy + m.yx * m.yx + m.yy * m.yy;
    const double det = m.xx * m.yy - m.xy * m.yx;
    const double largest =
        std::sqrt(std::max(0.0, (sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2));
    if (!(largest > 0) || largest >= 1 || std::abs(det) < 1e-12) return false;
    const int level = std::min(8, int(std::floor(std::log2(1 / largest) + 1e-9)));
    std::shared_ptr<const Bitmap> use;
    if (level > 0) use = ResampledBitmaps::halved(bitmap, level);
    const double k = use ? double(1 << level) : 1;
    const Bitmap& source = use ? *use : bitmap;
    const cairo_format_t sourceFormat = cairo_image_surface_get_format(source.surface());
    if (sourceFormat != CAIRO_FORMAT_ARGB32 && sourceFormat != CAIRO_FORMAT_RGB24) return false;
    // The alpha goes into the samples: Cairo lays a see-through picture down much faster than it
    // lays an opaque one down at an alpha.
    const cairo_format_t format =
        sourceFormat == CAIRO_FORMAT_RGB24 && alpha >= 1 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;

    // The device pixels the turned bitmap can reach within the clip.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto [cx, cy] : {std::pair{0.0, 0.0},
                          {double(bitmap.width()), 0.0},
                          {0.0, double(bitmap.height())},
                          {double(bitmap.width()), double(bitmap.height())}}) {
        cairo_matrix_transform_point(&m, &cx, &cy);
        x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
    }
    double c0, d0, c1, d1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &c0, &d0, &c1, &d1);
    cairo_restore(cr);
    const int bx = int(std::floor(std::max(x0, c0))), by = int(std::floor(std::max(y0, d0)));
    const int bw = int(std::ceil(std::min(x1, c1))) - bx, bh = int(std::ceil(std::min(y1, d1))) - by;
    if (bw <= 0 || bh <= 0) return true; // nothing of it shows

    // Device pixels → the source's pixels: through the inverse placement, then shrunk by k.
    const AffineTransform toBitmap = AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}.inverted();
    const AffineTransform toSource = toBitmap.concat(AffineTransform::makeScale(1 / k, 1 / k));
    if (paintTurnedOver(cr, source, toSource, Rect(0, 0, bitmap.width() / k, bitmap.height() / k), alpha,
                        Rect(bx, by, bw, bh)))
        return true;
    // One picture kept per thread for the samples: a new one on every frame would fault in fresh
    // pages each time.
    thread_local std::vector<std::uint32_t> samples;
    const int stride = cairo_format_stride_for_width(format, bw);
    samples.resize(std::max(samples.size(), std::size_t(stride / 4) * std::size_t(bh)));
    // Cleared first: where Cairo's clip to the outline lets through more than the pixels the
    // bitmap can reach (as it does for some turned clips combined), nothing shows.
    std::fill(samples.begin(), samples.begin() + std::ptrdiff_t(stride / 4) * bh, 0u);
    auto* data = reinterpret_cast<std::uint8_t*>(samples.data());
    if (!resampleAffine(source, toSource, bx, by, bw, bh, data, stride, alpha)) return false;
    cairo_surface_t* picture = cairo_image_surface_create_for_data(data, format, bw, bh, stride);
    cairo_rectangle(cr, 0, 0, bitmap.width(), bitmap.height());
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture, bx, by);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0); // let go of the picture before its pixels are used again
    cairo_surface_finish(picture);
    cairo_surface_destroy(picture);
    return true;
}

} // namespace

void Context::drawBitmap(const Rect& r, const Bitmap& bitmap, const Rect& src) {
    if (r.width() == 0 || r.height() == 0 || src.width() <= 0 || src.height() <= 0) return;
    render(
        [&](cairo_t* cr) {
            double a = std::clamp(state_.alpha, 0.0, 1.0);
            cairo_save(cr);
            cairo_translate(cr, r.x(), r.y());
            cairo_scale(cr, r.width() / src.width(), r.height() / src.height());
            // A part is read through a view of just that part, so filtering never pulls in the
            // pixels around it (the slices of a stretched image stay clean).
            bool whole = src == Rect(0, 0, bitmap.width(), bitmap.height());
            if (whole && !bitmap.isAlphaOnly()) {
                if (auto copy = resampledForDevice(cr, bitmap)) {
                    // The picture resampled at the size it is shown at, laid down pixel for
                    // pixel; between whole pixels (a picture sliding by) shifted there bilinearly.
                    cairo_matrix_t m;
                    cairo_get_matrix(cr, &m);
                    const bool aligned = onWholePixel(m.x0) && onWholePixel(m.y0);
                    cairo_identity_matrix(cr);
                    cairo_rectangle(cr, m.x0, m.y0, copy->width(), copy->height());
                    cairo_clip(cr);
                    cairo_set_source_surface(cr, copy->surface(), m.x0, m.y0);
                    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                    cairo_pattern_set_filter(cairo_get_source(cr),
                                             aligned ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
                    cairo_paint_with_alpha(cr, a);
                    cairo_restore(cr);
                    return;
                }
                if (drawTurned(cr, bitmap, a)) {
                    cairo_restore(cr);
                    return;
                }
            }
            cairo_surface_t* view =
                whole ? cairo_surface_reference(bitmap.surface())
                      : cairo_surface_create_for_rectangle(bitmap.surface(), src.x(), src.y(), src.width(),
                                                           src.height());
            cairo_pattern_t* p = cairo_pattern_create_for_surface(view);
            cairo_surface_destroy(view);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
            cairo_rectangle(cr, 0, 0, src.width(), src.height());
            cairo_clip(cr);
            if (bitmap.isAlphaOnly()) {
                setSource(cr, state_.fill, a);
                cairo_mask(cr, p);
            } else {
                cairo_set_source(cr, p);
                cairo_paint_with_alpha(cr, a);
            }
            cairo_pattern_destroy(p);
            cairo_restore(cr);
        },
        true);
}

} // namespace gfx
