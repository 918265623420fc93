#include "Platform/Graphics/LayerRenderer.h"

#include "Platform/Graphics/LayerGravity.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Graphics/AlphaBlur.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/LayerDamage.h"
#include "Platform/Graphics/PropertyAnimation.h"
#include "Platform/Graphics/ShapeLayer.h"
#include "Platform/Graphics/TransitionAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <typeinfo>

namespace gfx {
namespace {

bool shadowVisible(const Layer& l) {
    return l.shadowOpacity() > 0 && l.shadowColor() && l.shadowColor()->alpha() > 0;
}

double deviceScale(const AffineTransform& t) {
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

// Signed area of the bounds' corners once mapped: negative when the layer is seen from behind.
bool facesAway(const Homography& toRoot, const Rect& bounds) {
    Point c[4] = {{bounds.minX(), bounds.minY()},
                  {bounds.maxX(), bounds.minY()},
                  {bounds.maxX(), bounds.maxY()},
                  {bounds.minX(), bounds.maxY()}};
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        if (toRoot.weight(c[i]) <= 0) return false; // partly behind the eye: no clear side
        Point a = toRoot.apply(c[i]), b = toRoot.apply(c[(i + 1) % 4]);
        area += a.x * b.y - b.x * a.y;
    }
    return area < 0;
}

Rect mapBox(const AffineTransform& t, const Rect& r) {
    return t.apply(standardize(r));
}

// The device-space rectangle the drawing may reach: the clip, as whole pixels.
Rect deviceClip(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect wholePixels(const Rect& r) {
    if (isNull(r) || r.width() <= 0 || r.height() <= 0) return Rect();
    return integral(r);
}

// Paints the shadow colour through a coverage plane drawn by `coverage` (in user space under the
// current transform), blurred and moved by the offset.
void paintShadow(Context& context, const Layer& shown, const Rect& userBox,
                 const std::function<void(cairo_t*)>& coverage) {
    cairo_t* cr = context.cairo();
    AffineTransform ctm = context.ctm();
    double scale = deviceScale(ctm);
    int radius = int(std::lround(shown.shadowRadius() * scale));
    Size o = shown.shadowOffset();
    Point off{ctm.a * o.width + ctm.c * o.height, ctm.b * o.width + ctm.d * o.height};
    // What the blurred, moved shadow can reach on the target; then the source area behind it.
    // Only the part near the clip is worked out, but with every pixel the blur reads there, so a
    // redraw of part of the target gives the pixels a whole drawing would.
    Rect reach = inset(mapBox(ctm, userBox), -3.0 * radius - 1, -3.0 * radius - 1);
    cairo_surface_t* target = cairo_get_target(cr);
    Rect limit = deviceClip(cr);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE)
        limit = Rect(0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    reach = intersection(offset(reach, off.x, off.y), limit);
    reach = intersection(reach, inset(deviceClip(cr), -3.0 * radius - 2, -3.0 * radius - 2));
    Rect area = wholePixels(offset(reach, -off.x, -off.y));
    if (area.isEmpty()) return;
    int w = int(area.width()), h = int(area.height());
    cairo_surface_t* plane = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* pc = cairo_create(plane);
    cairo_matrix_t m{ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx - area.x(), ctm.ty - area.y()};
    cairo_set_matrix(pc, &m);
    coverage(pc);
    cairo_destroy(pc);
    cairo_surface_flush(plane);
    blurAlphaKept(cairo_image_surface_get_data(plane), w, h, cairo_image_surface_get_stride(plane), radius);
    cairo_surface_mark_dirty(plane);
    const Color& c = *shown.shadowColor();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * shown.shadowOpacity());
    cairo_mask_surface(cr, plane, area.x() + off.x, area.y() + off.y);
    cairo_restore(cr);
    cairo_surface_destroy(plane);
}


} // namespace

Rect gravityRect(const Rect& b, Size natural, ContentsGravity g) {
    double nw = natural.width, nh = natural.height;
    switch (g) {
    case ContentsGravity::Resize:
        return b;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        if (nw <= 0 || nh <= 0) return b;
        double sx = b.width() / nw, sy = b.height() / nh;
        double s = g == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        double w = nw * s, h = nh * s;
        return Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
    }
    default:
        break;
    }
    double x = b.midX() - nw / 2, y = b.midY() - nh / 2;
    switch (g) {
    case ContentsGravity::Top:
        y = b.minY();
        break;
    case ContentsGravity::Bottom:
        y = b.maxY() - nh;
        break;
    case ContentsGravity::Left:
        x = b.minX();
        break;
    case ContentsGravity::Right:
        x = b.maxX() - nw;
        break;
    case ContentsGravity::TopLeft:
        x = b.minX(), y = b.minY();
        break;
    case ContentsGravity::TopRight:
        x = b.maxX() - nw, y = b.minY();
        break;
    case ContentsGravity::BottomLeft:
        x = b.minX(), y = b.maxY() - nh;
        break;
    case ContentsGravity::BottomRight:
        x = b.maxX() - nw, y = b.maxY() - nh;
        break;
    default:
        break;
    }
    return Rect(x, y, nw, nh);
}

namespace {

// Where the layer's contents place an opaque still picture (in its bounds space); null when the
// contents are none, see-through or animated.
std::optional<Rect> opaquePicture(const Layer& shown) {
    const auto& image = shown.contents();
    if (!image || !image->bitmap() || image->bitmap()->hasAlpha() || !image->images().empty())
        return std::nullopt;
    const double k = image->scale() / shown.contentsScale();
    return gravityRect(shown.bounds(), {image->size().width * k, image->size().height * k},
                       shown.contentsGravity());
}

// The part of a layer's space its drawing can cover: the bounds, the sublayers' frames when they
// are not clipped, and the shadow. (What a perspective placement draws of the layer.)
Rect paintedArea(const Layer& model, const Layer& shown) {
    Rect r = shown.bounds();
    if (!shown.masksToBounds())
        for (const auto& sub : model.sublayers())
            r = unionRect(r, sub->frame());
    if (shadowVisible(shown)) {
        double grow = 3 * shown.shadowRadius() + 1;
        Rect s = offset(inset(shown.bounds(), -grow, -grow), shown.shadowOffset().width,
                        shown.shadowOffset().height);
        r = unionRect(r, s);
    }
    return r;
}

struct Sampler {
    const std::uint8_t* data;
    int w, h, stride;
    bool opaque;

    std::uint32_t texel(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        std::uint32_t v;
        std::memcpy(&v, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
        return opaque ? (v | 0xff000000u) : v;
    }

    std::uint32_t bilinear(double u, double v) const {
        int x0 = int(std::floor(u)), y0 = int(std::floor(v));
        double fx = u - x0, fy = v - y0;
        std::uint32_t t[4] = {texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1), texel(x0 + 1, y0 + 1)};
        double wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            double s = 0;
            for (int i = 0; i < 4; ++i)
                s += wgt[i] * double((t[i] >> shift) & 0xff);
            out |= std::uint32_t(std::min(255.0, s + 0.5)) << shift;
        }
        return out;
    }
};

} // namespace

LayerRenderer::LayerRenderer(Context& context, bool presentation, LayerDamage* damage)
    : context_(context), presentation_(presentation), now_(damage ? damage->now() : fnd::Clock::now()),
      damage_(damage), cull_(nullRect()) {}

Layer::Ptr LayerRenderer::shownLayer(Layer& model) const {
    if (damage_) {
        if (Layer::Ptr kept = damage_->shown(&model)) return kept;
    }
    model.displayIfNeeded();
    if (!presentation_ || !model.hasAnimations()) return Layer::Ptr(Layer::Ptr(), &model); // not owned

    Layer::Ptr shown = model.presentationLayer();
    // A property the drawing depends on is moving: draw the copy, which holds the shown value.
    for (const auto& [key, animation] : model.animations()) {
        auto* property = dynamic_cast<const PropertyAnimation*>(animation.get());
        if (property && model.needsDisplayForKey(property->keyPath()) && property->progressAt(now_)) {
            shown->display();
            break;
        }
    }
    if (damage_) damage_->keepShown(&model, shown);
    return shown;
}

Transform3D LayerRenderer::placement(const Layer& shown, const Layer* parent) {
    Rect b = shown.bounds();
    Point a = shown.anchorPoint();
    Point p = shown.position();
    Transform3D m = Transform3D::makeTranslation(-(b.x() + a.x * b.width()), -(b.y() + a.y * b.height()), 0)
                        .concat(shown.transform())
                        .concat(Transform3D::makeTranslation(p.x, p.y, shown.zPosition()));
    if (parent && !parent->sublayerTransform().isIdentity()) {
        Rect pb = parent->bounds();
        Point pa = parent->anchorPoint();
        double px = pb.x() + pa.x * pb.width(), py = pb.y() + pa.y * pb.height();
        m = m.concat(Transform3D::makeTranslation(-px, -py, 0))
                .concat(parent->sublayerTransform())
                .concat(Transform3D::makeTranslation(px, py, 0));
    }
    return m;
}

void LayerRenderer::collect(Layer& parentModel, const Layer& parentShown, const Transform3D& extra,
                            std::vector<Item>& out, bool keepDepth) {
    std::vector<Item> mine;
    for (const auto& sub : parentModel.sublayers()) {
        Layer::Ptr shown = shownLayer(*sub);
        Transform3D t = placement(*shown, &parentShown).concat(extra);
        if (sub->preservesDepth()) {
            if (shown->isHidden()) continue;
            std::vector<Item> inner;
            collect(*sub, *shown, t, inner, true);
            for (Item& i : inner)
                mine.push_back(std::move(i));
            continue;
        }
        Rect b = shown->bounds();
        Point a = shown->anchorPoint();
        double depth = t.apply(Point3{b.x() + a.x * b.width(), b.y() + a.y * b.height(), 0}).z;
        mine.push_back(Item{sub.get(), std::move(shown), t, keepDepth ? depth : 0});
    }
    if (keepDepth) {
        std::stable_sort(mine.begin(), mine.end(),
                         [](const Item& x, const Item& y) { return x.depth < y.depth; });
    } else {
        std::stable_sort(mine.begin(), mine.end(), [](const Item& x, const Item& y) {
            return x.shown->zPosition() < y.shown->zPosition();
        });
    }
    for (Item& i : mine)
        out.push_back(std::move(i));
}

void LayerRenderer::renderLayer(Layer& layer) {
    if (damage_) cull_ = deviceClip(context_.cairo());
    Layer::Ptr shown = shownLayer(layer);
    renderItem(Item{&layer, shown, placement(*shown, nullptr)}, Homography{});
}

void LayerRenderer::renderContents(Layer& layer) {
    Layer::Ptr shown = shownLayer(layer);
    renderBody(layer, *shown, Homography{});
}

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 0x100000001b3ull;
}

std::uint64_t bitsOf(double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return v;
}

// The device pixels a rectangle of a plane can touch once mapped: its box, grown by the pixels
// that smoothing and filtering reach, on whole pixels. Everything when part of it lies behind the
// eye.
Rect deviceBox(const Homography& toDevice, const Rect& r) {
    if (isNull(r)) return nullRect();
    Rect s = standardize(r);
    Point c[4] = {{s.minX(), s.minY()}, {s.maxX(), s.minY()}, {s.maxX(), s.maxY()}, {s.minX(), s.maxY()}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Point& p : c) {
        if (toDevice.weight(p) <= 0) return Rect(-1e9, -1e9, 2e9, 2e9);
        Point d = toDevice.apply(p);
        x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
    }
    return integral(Rect(x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4));
}

} // namespace

namespace {

// The part of a layer's space that what the kind of layer adds (drawOwnContent) can paint: the
// bounds, except for a shape, whose path and stroke may go anywhere. A kind of layer that draws
// outside its bounds is added here.
Rect ownContentExtent(const Layer& layer) {
    auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
    if (!shape || !shape->path() || shape->path()->isEmpty()) return layer.bounds();
    Rect r = shape->path()->boundingBox();
    // A stroke reaches half its width out, and a mitred corner up to the miter limit (10) times that.
    if (shape->strokeColor() && shape->lineWidth() > 0)
        r = inset(r, -5 * shape->lineWidth() - 1, -5 * shape->lineWidth() - 1);
    return unionRect(layer.bounds(), r);
}

} // namespace

std::uint64_t LayerRenderer::animationState(const Layer& model) const {
    std::uint64_t h = 0;
    for (const auto& [key, animation] : model.animations()) {
        auto p = animation->progressAt(now_);
        h = mix(h, p ? mix(bitsOf(p->fraction), bitsOf(p->iteration)) : 1);
    }
    return h;
}

std::uint64_t LayerRenderer::maskState(const Layer* mask) const {
    if (!mask) return 0;
    std::uint64_t h = mix(mix(LayerDamage::serialOf(*mask), LayerDamage::stampOf(*mask)), animationState(*mask));
    for (const auto& sub : mask->sublayers())
        h = mix(h, maskState(sub.get()));
    return h;
}

bool LayerRenderer::transitionInFlight(const Layer& model) const {
    for (const auto& [key, animation] : model.animations())
        if (dynamic_cast<const TransitionAnimation*>(animation.get()) && animation->progressAt(now_)) return true;
    return false;
}

void LayerRenderer::surveyLayer(Layer& layer) {
    if (!damage_) return;
    damage_->addRoot(LayerDamage::serialOf(layer));
    Layer::Ptr shown = shownLayer(layer);
    surveyItem(Item{&layer, shown, placement(*shown, nullptr)}, Homography{},
               Homography::fromAffine(context_.ctm()), -1);
}

void LayerRenderer::opaqueBoxes(Layer& layer, std::vector<Rect>& out) {
    Layer::Ptr shown = shownLayer(layer);
    opaqueItem(Item{&layer, shown, placement(*shown, nullptr)}, context_.ctm(), deviceClip(context_.cairo()), out);
}

// Only what renderItem surely paints counts: a layer seen through (opacity, a mask, a transition)
// or turned, with all it holds, is left out.
void LayerRenderer::opaqueItem(const Item& item, const AffineTransform& parentToDevice, const Rect& clip,
                               std::vector<Rect>& out) {
    const Layer& shown = *item.shown;
    Layer& model = *item.model;
    if (shown.isHidden() || shown.opacity() < 1 || shown.mask()) return;
    if (presentation_ && transitionInFlight(model)) return;
    const Homography h = Homography::fromTransform(item.toParent);
    if (!h.isAffine()) return;
    const AffineTransform toDevice = h.affine().concat(parentToDevice);
    if (std::abs(toDevice.b) > 1e-9 || std::abs(toDevice.c) > 1e-9) return; // turned: not a box
    if (toDevice.a == 0 || toDevice.d == 0) return;
    if (!shown.isDoubleSided() && toDevice.a * toDevice.d < 0) return; // seen from behind
    const Rect box = mapBox(toDevice, shown.bounds());
    const auto& bg = shown.backgroundColor();
    if (bg && !bg->isPattern() && bg->alpha() >= 1 && shown.cornerRadius() <= 0) {
        // Pixels the background covers only in part are blended with what lies under them.
        const Rect painted = intersection(box, clip);
        if (!isNull(painted)) {
            const double x0 = std::ceil(painted.minX()), y0 = std::ceil(painted.minY());
            const double x1 = std::floor(painted.maxX()), y1 = std::floor(painted.maxY());
            if (x1 > x0 && y1 > y0) out.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
        }
    }
    if (model.sublayers().empty()) return;
    Rect inner = clip;
    if (shown.masksToBounds()) {
        if (shown.cornerRadius() > 0) return; // clipped to a rounded outline
        inner = intersection(clip, box);
        if (isNull(inner) || inner.isEmpty()) return;
    }
    for (const auto& sub : model.sublayers()) {
        if (sub->preservesDepth()) continue;
        Layer::Ptr subShown = shownLayer(*sub);
        opaqueItem(Item{sub.get(), subShown, placement(*subShown, &shown)}, toDevice, inner, out);
    }
}

// Mirrors renderItem: the same layers are left out, and each box holds all that the layer and its
// sublayers draw.
int LayerRenderer::surveyItem(const Item& item, const Homography& parentToRoot, const Homography& rootToDevice,
                              int unit) {
    const Layer& shown = *item.shown;
    Layer& model = *item.model;
    if (shown.isHidden() || shown.opacity() <= 0) return -1;
    const Homography h = Homography::fromTransform(item.toParent);
    const Homography toRoot = h.concat(parentToRoot);
    if (!shown.isDoubleSided() && facesAway(toRoot, shown.bounds())) return -1;
    const bool flat = h.isAffine();
    if (flat && !h.affine().isInvertible()) return -1;
    const Homography toDevice = toRoot.concat(rootToDevice);

    LayerDamage::Record record;
    record.serial = LayerDamage::serialOf(model);
    record.stamp = LayerDamage::stampOf(model);
    record.animation = animationState(model);
    record.mask = maskState(shown.mask().get());
    record.toDevice = toDevice;
    record.unit = unit;
    const int index = damage_->add(&model, std::move(record));

    // Layers whose sublayers' pixels spread past their own boxes: a change anywhere inside damages
    // the whole layer.
    const bool transition = presentation_ && transitionInFlight(model);
    const bool lookShadow = shadowVisible(shown) && !shown.shadowPath();
    const int inner = unit >= 0 ? unit : (!flat || transition || lookShadow ? index : -1);

    std::vector<Item> items;
    if (!model.sublayers().empty()) collect(model, shown, Transform3D{}, items, false);
    std::vector<std::uint64_t> order;
    order.reserve(items.size());
    Rect children = nullRect();
    for (const Item& i : items) {
        order.push_back(LayerDamage::serialOf(*i.model));
        const int c = surveyItem(i, toRoot, rootToDevice, inner);
        if (c >= 0) children = unionRect(children, damage_->record(c).box);
    }

    Rect box;
    if (!flat) {
        // Drawn through a picture of its painted area, and nothing beyond it.
        box = deviceBox(toDevice, paintedArea(model, shown));
    } else {
        const Rect b = shown.bounds();
        Rect area = unionRect(paintedArea(model, shown), ownContentExtent(shown));
        if (const auto& image = shown.contents()) {
            const double k = image->scale() / shown.contentsScale();
            area = unionRect(area, gravityRect(b, {image->size().width * k, image->size().height * k},
                                               shown.contentsGravity()));
        }
        if (shadowVisible(shown)) {
            const Rect caster = shown.shadowPath() ? shown.shadowPath()->boundingBox() : area;
            const double grow = 3 * shown.shadowRadius() + 2;
            area = unionRect(area, offset(inset(caster, -grow, -grow), shown.shadowOffset().width,
                                          shown.shadowOffset().height));
        }
        // A turning page stands out of the bounds as it comes nearer.
        if (transition) area = unionRect(area, inset(b, -b.width() / 4 - 1, -b.height() / 4 - 1));
        box = unionRect(deviceBox(toDevice, area), children);
    }
    LayerDamage::Record& r = damage_->record(index);
    r.box = box;
    r.wholeOnly = lookShadow;
    r.order = std::move(order);
    return index;
}

void LayerRenderer::renderItem(const Item& item, const Homography& parentToRoot) {
    const Layer& shown = *item.shown;
    if (shown.isHidden() || shown.opacity() <= 0) return;
    if (damage_) {
        // Inside a layer that mixes its sublayers' pixels (a cast shadow) every sublayer counts.
        const LayerDamage::Record* r = damage_->find(item.model);
        if (r && r->unit < 0 && !isNull(cull_) && !intersects(r->box, cull_)) return;
    }
    Homography h = Homography::fromTransform(item.toParent);
    Homography toRoot = h.concat(parentToRoot);
    if (!shown.isDoubleSided() && facesAway(toRoot, shown.bounds())) return;
    if (h.isAffine()) {
        AffineTransform a = h.affine();
        if (!a.isInvertible()) return;
        context_.save();
        context_.concat(a);
        renderBody(*item.model, shown, toRoot);
        context_.restore();
        return;
    }
    Rect area = paintedArea(*item.model, shown);
    auto bitmap = renderToBitmap(*item.model, shown, area, toRoot, true);
    if (bitmap) drawProjected(context_, *bitmap, area, h, 1);
}

// Whether the sublayer paints every pixel in `clip` (device pixels) opaquely: an opaque, square,
// upright backdrop drawn as itself.
bool LayerRenderer::coversClip(const Item& item, const Homography& toRoot, const Rect& clip) const {
    const Layer& l = *item.shown;
    const auto& bg = l.backgroundColor();
    if (l.isHidden() || l.opacity() < 1 || !bg || bg->isPattern() || bg->alpha() < 1) return false;
    if (l.cornerRadius() > 0 || l.mask()) return false;
    if (presentation_ && transitionInFlight(*item.model)) return false; // drawn as the transition
    const Homography h = Homography::fromTransform(item.toParent);
    if (!h.isAffine()) return false;
    if (!l.isDoubleSided() && facesAway(h.concat(toRoot), l.bounds())) return false;
    const AffineTransform toDevice = h.affine().concat(context_.ctm());
    if (std::abs(toDevice.b) > 1e-9 || std::abs(toDevice.c) > 1e-9) return false; // turned: not a box
    const Rect box = mapBox(toDevice, l.bounds());
    return containsRect(box, clip);
}

void LayerRenderer::renderBody(Layer& model, const Layer& shown, const Homography& toRoot) {
    if (presentation_ && !skipTransitionOnce_) {
        for (const auto& [key, animation] : model.animations()) {
            auto* t = dynamic_cast<const TransitionAnimation*>(animation.get());
            if (!t) continue;
            if (auto p = t->progressAt(now_)) return renderTransition(model, shown, *t, p->fraction, toRoot);
        }
    }
    skipTransitionOnce_ = false;
    cairo_t* cr = context_.cairo();
    // A plain layer whose look is one opaque picture, over its background or not (no sublayers,
    // border, mask or shadow), is drawn at its opacity straight away, its background only around
    // the picture: nothing of it then lies under anything else of it to be seen through, so no
    // group is needed (a fading photo would otherwise clear and composite one as large as itself
    // on every frame).
    if (shown.opacity() < 1 && model.sublayers().empty() && typeid(shown) == typeid(Layer) && !shown.mask() &&
        !shadowVisible(shown) &&
        !(shown.borderColor() && shown.borderWidth() > 0 && shown.borderColor()->alpha() > 0) &&
        opaquePicture(shown)) {
        context_.save();
        context_.setAlpha(context_.alpha() * shown.opacity());
        renderLook(model, shown, toRoot, true);
        context_.restore();
        return;
    }
    const bool group = shown.opacity() < 1;
    // A plain layer without sublayers paints only inside its painted area: its see-through group
    // need be no larger (a fading label would otherwise clear and composite the whole target).
    const bool boundedGroup = group && model.sublayers().empty() && typeid(shown) == typeid(Layer);
    if (boundedGroup) {
        Rect area = paintedArea(model, shown);
        // A picture placed by its gravity may stand out of the bounds.
        if (const auto& image = shown.contents()) {
            const double k = image->scale() / shown.contentsScale();
            const Size natural{image->size().width * k, image->size().height * k};
            area = unionRect(area, gravityRect(shown.bounds(), natural, shown.contentsGravity()));
        }
        context_.save();
        context_.beginPath();
        context_.addRect(area);
        context_.clip();
    }
    if (group) cairo_push_group(cr);
    if (shadowVisible(shown) && shown.shadowPath()) {
        const Path& path = *shown.shadowPath();
        paintShadow(context_, shown, path.boundingBox(), [&](cairo_t* pc) {
            path.appendTo(pc);
            cairo_fill(pc);
        });
        renderLook(model, shown, toRoot);
    } else if (shadowVisible(shown)) {
        cairo_push_group(cr);
        renderLook(model, shown, toRoot);
        cairo_pattern_t* look = cairo_pop_group(cr);
        paintShadow(context_, shown, paintedArea(model, shown), [&](cairo_t* pc) {
            cairo_set_source(pc, look);
            cairo_paint(pc);
        });
        cairo_set_source(cr, look);
        cairo_paint(cr);
        cairo_pattern_destroy(look);
    } else {
        renderLook(model, shown, toRoot);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, shown.opacity());
    }
    if (boundedGroup) context_.restore();
}

void LayerRenderer::renderLook(Layer& model, const Layer& shown, const Homography& toRoot,
                               bool backgroundAroundPicture) {
    cairo_t* cr = context_.cairo();
    const auto& maskLayer = shown.mask();
    if (maskLayer) {
        // Nothing shows outside the mask's frame, so the groups need be no larger: a group the
        // size of the whole target is cleared and composited every frame otherwise.
        context_.save();
        context_.beginPath();
        context_.addRect(maskLayer->frame());
        context_.clip();
        cairo_push_group(cr);
    }

    // A sublayer that paints every pixel the drawing may reach (an opaque upright backdrop as large
    // as the screen) hides this layer's own look and the sublayers under it: they are not drawn.
    std::vector<Item> items;
    if (!model.sublayers().empty()) collect(model, shown, Transform3D{}, items, false);
    std::size_t first = 0;
    bool covered = false;
    if (!items.empty() && context_.alpha() >= 1 && context_.blendMode() == BlendMode::Normal) {
        const Rect reach = deviceClip(cr);
        if (!isNull(reach) && !reach.isEmpty()) {
            const Rect whole = integral(reach); // every pixel the drawing may touch
            for (std::size_t i = items.size(); i-- > 0 && !covered;)
                if (coversClip(items[i], toRoot, whole)) first = i, covered = true;
        }
    }

    const Rect b = shown.bounds();
    const double radius = std::min(shown.cornerRadius(), std::min(b.width(), b.height()) / 2);
    const Path outline = radius > 0 ? Path::roundedRect(b, radius) : Path::rect(b);
    if (const auto& bg = shown.backgroundColor(); !covered && bg && (bg->alpha() > 0 || bg->isPattern())) {
        context_.save();
        context_.setFillColor(*bg);
        const std::optional<Rect> picture = backgroundAroundPicture ? opaquePicture(shown) : std::nullopt;
        if (picture) {
            // Inside the outline, outside the picture.
            context_.beginPath();
            context_.addPath(outline);
            context_.clip();
            context_.beginPath();
            context_.addRect(unionRect(b, *picture));
            context_.addRect(*picture);
            context_.fillPath(FillRule::EvenOdd);
        } else {
            context_.beginPath();
            context_.addPath(outline);
            context_.fillPath();
        }
        context_.restore();
    }
    const bool clip = shown.masksToBounds();
    if (clip) {
        context_.save();
        context_.beginPath();
        context_.addPath(outline);
        context_.clip();
    }
    if (!covered) {
        if (const auto& image = shown.contents()) {
            double k = image->scale() / shown.contentsScale();
            Size natural{image->size().width * k, image->size().height * k};
            image->draw(context_, gravityRect(b, natural, shown.contentsGravity()));
        }
        shown.drawOwnContent(context_);
    }
    for (std::size_t i = first; i < items.size(); ++i)
        renderItem(items[i], toRoot);
    if (clip) context_.restore();

    if (const auto& bc = shown.borderColor(); bc && shown.borderWidth() > 0 && bc->alpha() > 0) {
        double w = std::min(shown.borderWidth(), std::min(b.width(), b.height()) / 2);
        Rect r = inset(b, w / 2, w / 2);
        context_.save();
        context_.setStrokeColor(*bc);
        context_.setLineWidth(w);
        context_.beginPath();
        context_.addPath(radius > 0 ? Path::roundedRect(r, std::max(0.0, radius - w / 2)) : Path::rect(r));
        context_.strokePath();
        context_.restore();
    }

    if (maskLayer) {
        cairo_pattern_t* look = cairo_pop_group(cr);
        cairo_push_group(cr);
        Layer::Ptr maskShown = shownLayer(*maskLayer);
        renderItem(Item{maskLayer.get(), maskShown, placement(*maskShown, nullptr)}, toRoot);
        cairo_pattern_t* cut = cairo_pop_group(cr);
        cairo_set_source(cr, look);
        cairo_mask(cr, cut);
        cairo_pattern_destroy(cut);
        cairo_pattern_destroy(look);
        context_.restore();
    }
}

void LayerRenderer::renderTransition(Layer& model, const Layer& shown, const TransitionAnimation& transition,
                                     double fraction, const Homography& toRoot) {
    const Rect b = shown.bounds();
    cairo_t* cr = context_.cairo();
    using Type = TransitionAnimation::Type;
    const Type type = transition.type();
    if (type == Type::CurlUp || type == Type::CurlDown) {
        renderCurl(model, shown, transition, fraction, toRoot);
        return;
    }
    if (type == Type::Fade) {
        // old × (1 − f) + new × f: the new look is added to the faded old picture, not laid over it.
        cairo_push_group(cr);
        if (transition.before()) transition.before()->draw(context_, b, BlendMode::Normal, 1 - fraction);
        cairo_push_group(cr);
        skipTransitionOnce_ = true;
        renderBody(model, shown, toRoot);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_paint_with_alpha(cr, fraction);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        return;
    }
    // A flip: the old picture turns away for the first half, the new look turns in for the second.
    const double angle = fraction * std::numbers::pi;
    const bool firstHalf = angle < std::numbers::pi / 2;
    std::shared_ptr<const Bitmap> picture;
    if (firstHalf) {
        if (transition.before()) picture = transition.before()->bitmap();
    } else {
        picture = renderToBitmap(model, shown, b, toRoot, false);
    }
    if (!picture || b.isEmpty()) return;
    const double turn = firstHalf ? angle : angle - std::numbers::pi;
    const bool vertical = type == Type::FlipFromTop || type == Type::FlipFromBottom;
    const double sign = type == Type::FlipFromLeft || type == Type::FlipFromTop ? 1 : -1;
    Transform3D perspective;
    perspective.m34 = -1.0 / (2 * std::max(b.width(), b.height()));
    Transform3D t = Transform3D::makeTranslation(-b.midX(), -b.midY(), 0)
                        .concat(Transform3D::makeRotation(sign * turn, vertical ? 1 : 0, vertical ? 0 : 1, 0))
                        .concat(perspective)
                        .concat(Transform3D::makeTranslation(b.midX(), b.midY(), 0));
    drawProjected(context_, *picture, b, Homography::fromTransform(t), 1);
}

namespace {

// The part of the plane on one side of a line across it: the points p with
// dot(p - origin, u) >= s (side 1) or <= s (side -1), as a polygon far larger than any layer.
void addHalfPlane(cairo_t* cr, Point origin, Point u, double s, int side) {
    const double far = 1e5;
    Point f{origin.x + u.x * s, origin.y + u.y * s};
    Point v{-u.y, u.x};
    cairo_move_to(cr, f.x + v.x * far, f.y + v.y * far);
    cairo_line_to(cr, f.x - v.x * far, f.y - v.y * far);
    cairo_line_to(cr, f.x - v.x * far + side * u.x * far, f.y - v.y * far + side * u.y * far);
    cairo_line_to(cr, f.x + v.x * far + side * u.x * far, f.y + v.y * far + side * u.y * far);
    cairo_close_path(cr);
}

// A band of shade along the lines dot(p - origin, u) = from … to, from `alphaFrom` to `alphaTo`.
void shadeBand(cairo_t* cr, Point origin, Point u, double from, double to, double alphaFrom, double alphaTo) {
    cairo_pattern_t* g = cairo_pattern_create_linear(origin.x + u.x * from, origin.y + u.y * from,
                                                     origin.x + u.x * to, origin.y + u.y * to);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, alphaFrom);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, alphaTo);
    cairo_save(cr);
    addHalfPlane(cr, origin, u, std::min(from, to), 1);
    cairo_clip(cr);
    addHalfPlane(cr, origin, u, std::max(from, to), -1);
    cairo_clip(cr);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(g);
}

} // namespace

// A page curl: the page lifts from the bottom right corner along a fold that sweeps up the layer
// towards the top left. Behind the fold the page's back shows as a flap folded over the flat part
// (paper with the picture faintly through it, darker near the crease), and the fold casts a soft
// shadow on what the page uncovers. Curl up lifts the old picture off the new look; curl down
// lays the new look down over the old picture, the same motion played backwards.
void LayerRenderer::renderCurl(Layer& model, const Layer& shown, const TransitionAnimation& transition,
                               double fraction, const Homography& toRoot) {
    const Rect b = shown.bounds();
    if (b.isEmpty()) return;
    cairo_t* cr = context_.cairo();
    const bool up = transition.type() == TransitionAnimation::Type::CurlUp;
    Image::Ptr now;
    if (auto bitmap = renderToBitmap(model, shown, b, toRoot, false)) now = Image::make(bitmap);
    const Image::Ptr& page = up ? transition.before() : now;
    const Image::Ptr& under = up ? now : transition.before();
    double lift = std::clamp(up ? fraction : 1 - fraction, 0.0, 1.0);
    lift = lift * lift * (3 - 2 * lift);

    // The fold moves along u, from the lifting corner to past the opposite one.
    const Point corner{b.maxX(), b.maxY()};
    const double len = std::hypot(0.3, 1.0);
    const Point u{-0.3 / len, -1.0 / len};
    double reach = 0;
    for (Point c : {Point{b.minX(), b.minY()}, Point{b.maxX(), b.minY()}, Point{b.minX(), b.maxY()}})
        reach = std::max(reach, (c.x - corner.x) * u.x + (c.y - corner.y) * u.y);
    const double s = lift * reach;
    // The lifted part lies over the flat page at this fraction of its depth, as a rolled sheet.
    const double k = 0.55;

    cairo_save(cr);
    cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
    cairo_clip(cr);
    if (under) under->draw(context_, b);
    if (s > 0) shadeBand(cr, corner, u, s - std::min(24.0, s), s, 0.0, 0.45);
    if (page) {
        cairo_save(cr);
        addHalfPlane(cr, corner, u, s, 1);
        cairo_clip(cr);
        page->draw(context_, b);
        cairo_restore(cr);
    }
    if (s > 0) {
        const double tip = s * (1 + k);
        // The flap's shadow on the flat page beyond its edge.
        shadeBand(cr, corner, u, tip, tip + 14, 0.3, 0.0);
        // The flap: the lifted part mirrored over the fold and pressed to k of its depth.
        const double c = 1 + k;
        const double shift = c * (s + u.x * corner.x + u.y * corner.y);
        cairo_matrix_t fold;
        cairo_matrix_init(&fold, 1 - c * u.x * u.x, -c * u.x * u.y, -c * u.x * u.y, 1 - c * u.y * u.y, shift * u.x,
                          shift * u.y);
        cairo_save(cr);
        cairo_transform(cr, &fold);
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_clip(cr);
        addHalfPlane(cr, corner, u, s, -1);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.92);
        cairo_paint(cr);
        if (page) page->draw(context_, b, BlendMode::Normal, 0.18);
        cairo_pattern_t* g = cairo_pattern_create_linear(corner.x + u.x * s, corner.y + u.y * s, corner.x, corner.y);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.38);
        cairo_pattern_add_color_stop_rgba(g, 0.35, 0, 0, 0, 0.08);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.2);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

std::shared_ptr<Bitmap> LayerRenderer::renderToBitmap(Layer& model, const Layer& shown, const Rect& area,
                                                      const Homography& toRoot, bool withTransition) {
    Rect a = standardize(area);
    if (a.width() <= 0 || a.height() <= 0) return nullptr;
    double scale = std::max(1.0, deviceScale(context_.ctm()));
    double longest = std::max(a.width(), a.height()) * scale;
    if (longest > 4096) scale *= 4096 / longest;
    auto off = Context::makeImage(a.size, false, scale);
    if (!off) return nullptr;
    off->translate(-a.x(), -a.y());
    LayerRenderer inner(*off, presentation_);
    inner.now_ = now_;
    inner.skipTransitionOnce_ = !withTransition;
    inner.renderBody(model, shown, toRoot);
    return finishImageContextBitmap(std::move(off));
}

void LayerRenderer::drawProjected(Context& context, const Bitmap& bitmap, const Rect& source,
                                  const Homography& planeToUser, double alpha) {
    if (source.width() <= 0 || source.height() <= 0 || alpha <= 0) return;
    cairo_t* cr = context.cairo();
    Homography full = planeToUser.concat(Homography::fromAffine(context.ctm()));
    Point corners[4] = {{source.minX(), source.minY()},
                        {source.maxX(), source.minY()},
                        {source.maxX(), source.maxY()},
                        {source.minX(), source.maxY()}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Point& c : corners) {
        if (full.weight(c) <= 0) return; // reaches behind the eye
        Point d = full.apply(c);
        x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
    }
    Rect box = wholePixels(intersection(Rect(x0, y0, x1 - x0, y1 - y0), deviceClip(cr)));
    if (box.isEmpty() || !full.isInvertible()) return;
    Homography inv = full.inverted();
    cairo_surface_t* src = bitmap.surface();
    cairo_surface_flush(src);
    Sampler s{cairo_image_surface_get_data(src), cairo_image_surface_get_width(src),
              cairo_image_surface_get_height(src), cairo_image_surface_get_stride(src),
              cairo_image_surface_get_format(src) == CAIRO_FORMAT_RGB24};
    if (cairo_image_surface_get_format(src) == CAIRO_FORMAT_A8 || !s.data) return;
    const double kx = s.w / source.width(), ky = s.h / source.height();
    const int w = int(box.width()), h = int(box.height());
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(out);
    std::uint8_t* od = cairo_image_surface_get_data(out);
    const int os = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(od + std::size_t(y) * os);
        for (int x = 0; x < w; ++x) {
            Point p = inv.apply({box.x() + x + 0.5, box.y() + y + 0.5});
            row[x] = s.bilinear((p.x - source.x()) * kx - 0.5, (p.y - source.y()) * ky - 0.5);
        }
    }
    cairo_surface_mark_dirty(out);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, out, box.x(), box.y());
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(out);
}

} // namespace gfx
