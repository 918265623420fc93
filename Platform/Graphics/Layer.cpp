#include "Platform/Graphics/Layer.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/LayerDamage.h"
#include "Platform/Graphics/LayerRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <typeinfo>

FND_DEFINE_CLASS(gfx::Layer, "CALayer", fnd::Object, c) {
    c.factory();
    c.setter("setCornerRadius:", &gfx::Layer::setCornerRadius);
    c.setter("setBorderWidth:", &gfx::Layer::setBorderWidth);
    c.setter("setBorderColor:", &gfx::Layer::setBorderColor);
    c.setter("setShadowOpacity:", &gfx::Layer::setShadowOpacity);
    c.setter("setShadowRadius:", &gfx::Layer::setShadowRadius);
    c.setter("setShadowOffset:", &gfx::Layer::setShadowOffset);
    c.setter("setShadowColor:", &gfx::Layer::setShadowColor);
    c.setter("setMasksToBounds:", &gfx::Layer::setMasksToBounds);
    c.setter("setOpacity:", &gfx::Layer::setOpacity);
}

namespace gfx {
namespace {

std::atomic<std::uint64_t> gChanges{1};

// A change of the tree beneath a layer (sublayers coming and going, a layout due) counts for the
// screen but not as a change of the layer's own drawing.
void treeChanged() {
    gChanges.fetch_add(1, std::memory_order_relaxed);
}

// Splits "a.b.c" into its first component and the rest.
std::pair<std::string_view, std::string_view> head(std::string_view path) {
    auto dot = path.find('.');
    if (dot == std::string_view::npos) return {path, {}};
    return {path.substr(0, dot), path.substr(dot + 1)};
}

AnimationValue pointPart(Point p, std::string_view tail) {
    if (tail.empty()) return p;
    if (tail == "x") return p.x;
    if (tail == "y") return p.y;
    return {};
}

bool setPointPart(Point& p, std::string_view tail, const AnimationValue& v) {
    if (tail.empty()) {
        if (auto q = std::get_if<Point>(&v)) return p = *q, true;
        return false;
    }
    auto d = std::get_if<double>(&v);
    if (!d) return false;
    if (tail == "x") return p.x = *d, true;
    if (tail == "y") return p.y = *d, true;
    return false;
}

AnimationValue sizePart(Size s, std::string_view tail) {
    if (tail.empty()) return s;
    if (tail == "width") return s.width;
    if (tail == "height") return s.height;
    return {};
}

bool setSizePart(Size& s, std::string_view tail, const AnimationValue& v) {
    if (tail.empty()) {
        if (auto q = std::get_if<Size>(&v)) return s = *q, true;
        return false;
    }
    auto d = std::get_if<double>(&v);
    if (!d) return false;
    if (tail == "width") return s.width = *d, true;
    if (tail == "height") return s.height = *d, true;
    return false;
}

bool setNumber(double& field, const AnimationValue& v) {
    if (auto d = std::get_if<double>(&v)) return field = *d, true;
    return false;
}

bool setColor(std::optional<Color>& field, const AnimationValue& v) {
    if (auto c = std::get_if<Color>(&v)) return field = *c, true;
    return false;
}

} // namespace

Layer::Layer() {
    LayerDamage::layerMade(this);
}

Layer::Layer(const Layer& other)
    : fnd::Object(other), position_(other.position_), bounds_(other.bounds_),
      anchorPoint_(other.anchorPoint_), zPosition_(other.zPosition_), transform_(other.transform_),
      sublayerTransform_(other.sublayerTransform_), hidden_(other.hidden_), opacity_(other.opacity_),
      opaque_(other.opaque_), doubleSided_(other.doubleSided_), backgroundColor_(other.backgroundColor_),
      cornerRadius_(other.cornerRadius_), masksToBounds_(other.masksToBounds_), mask_(other.mask_),
      borderWidth_(other.borderWidth_), borderColor_(other.borderColor_), shadowColor_(other.shadowColor_),
      shadowOpacity_(other.shadowOpacity_), shadowOffset_(other.shadowOffset_),
      shadowRadius_(other.shadowRadius_), shadowPath_(other.shadowPath_),
      shouldRasterize_(other.shouldRasterize_), rasterizationScale_(other.rasterizationScale_),
      contents_(other.contents_), contentsGravity_(other.contentsGravity_),
      contentsScale_(other.contentsScale_), needsDisplayOnBoundsChange_(other.needsDisplayOnBoundsChange_),
      name_(other.name_), drawsContent_(other.drawsContent_), presentation_(true) {}

Layer::~Layer() {
    if (!presentation_) LayerDamage::layerGone(this);
    for (auto& [key, animation] : animations_)
        animation->cancel();
    for (auto& sub : sublayers_)
        sub->superlayer_ = nullptr;
}

Layer::Ptr Layer::makeCopy() const {
    return Ptr(new Layer(*this));
}

std::uint64_t Layer::changeCount() {
    return gChanges.load(std::memory_order_relaxed);
}

void Layer::changed() {
    if (!presentation_) LayerDamage::layerChanged(this, gChanges.fetch_add(1, std::memory_order_relaxed) + 1);
}

// Geometry -------------------------------------------------------------------------------------

void Layer::setPosition(Point p) {
    if (p == position_) return;
    position_ = p;
    changed();
}

void Layer::setBounds(const Rect& r) {
    if (r == bounds_) return;
    Size old = bounds_.size;
    bounds_ = r;
    changed();
    if (old != r.size) boundsSizeChanged(old);
}

void Layer::boundsSizeChanged(Size) {
    if (needsDisplayOnBoundsChange_) setNeedsDisplay();
    setNeedsLayout();
}

void Layer::setAnchorPoint(Point p) {
    if (p == anchorPoint_) return;
    anchorPoint_ = p;
    changed();
}

void Layer::setZPosition(double z) {
    if (z == zPosition_) return;
    zPosition_ = z;
    changed();
}

void Layer::setTransform(const Transform3D& t) {
    if (t == transform_) return;
    transform_ = t;
    changed();
}

void Layer::setSublayerTransform(const Transform3D& t) {
    if (t == sublayerTransform_) return;
    sublayerTransform_ = t;
    changed();
}

Rect Layer::frame() const {
    Size s = bounds_.size;
    Point origin{position_.x - anchorPoint_.x * s.width, position_.y - anchorPoint_.y * s.height};
    if (transform_.isIdentity()) return Rect(origin, s);
    // The corners as placed in the superlayer, without the superlayer's sublayer transform.
    Transform3D local = Transform3D::makeTranslation(-anchorPoint_.x * s.width, -anchorPoint_.y * s.height, 0)
                            .concat(transform_)
                            .concat(Transform3D::makeTranslation(position_.x, position_.y, zPosition_));
    Homography h = Homography::fromTransform(local);
    Point corners[4] = {h.apply({0, 0}), h.apply({s.width, 0}), h.apply({0, s.height}),
                        h.apply({s.width, s.height})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Layer::setFrame(const Rect& r) {
    Rect f = standardize(r);
    setPosition({f.x() + anchorPoint_.x * f.width(), f.y() + anchorPoint_.y * f.height()});
    setBounds(Rect(bounds_.origin, f.size));
}

// Look ------------------------------------------------------------------------------------------

#define GFX_LAYER_SETTER(Name, field, Type)                                                                  \
    void Layer::Name(Type v) {                                                                               \
        if (field == v) return;                                                                              \
        field = std::move(v);                                                                                \
        changed();                                                                                           \
    }

GFX_LAYER_SETTER(setHidden, hidden_, bool)
GFX_LAYER_SETTER(setOpaque, opaque_, bool)
GFX_LAYER_SETTER(setDoubleSided, doubleSided_, bool)
GFX_LAYER_SETTER(setBackgroundColor, backgroundColor_, std::optional<Color>)
GFX_LAYER_SETTER(setMasksToBounds, masksToBounds_, bool)
GFX_LAYER_SETTER(setMask, mask_, Ptr)
GFX_LAYER_SETTER(setBorderColor, borderColor_, std::optional<Color>)
GFX_LAYER_SETTER(setShadowColor, shadowColor_, std::optional<Color>)
GFX_LAYER_SETTER(setShadowOffset, shadowOffset_, Size)
GFX_LAYER_SETTER(setShouldRasterize, shouldRasterize_, bool)
GFX_LAYER_SETTER(setContents, contents_, Image::Ptr)
GFX_LAYER_SETTER(setContentsGravity, contentsGravity_, ContentsGravity)
#undef GFX_LAYER_SETTER

void Layer::setOpacity(double o) {
    o = std::clamp(o, 0.0, 1.0);
    if (o == opacity_) return;
    opacity_ = o;
    changed();
}

void Layer::setCornerRadius(double r) {
    r = std::max(0.0, r);
    if (r == cornerRadius_) return;
    cornerRadius_ = r;
    changed();
}

void Layer::setBorderWidth(double w) {
    w = std::max(0.0, w);
    if (w == borderWidth_) return;
    borderWidth_ = w;
    changed();
}

void Layer::setShadowOpacity(double o) {
    o = std::clamp(o, 0.0, 1.0);
    if (o == shadowOpacity_) return;
    shadowOpacity_ = o;
    changed();
}

void Layer::setShadowRadius(double r) {
    r = std::max(0.0, r);
    if (r == shadowRadius_) return;
    shadowRadius_ = r;
    changed();
}

void Layer::setShadowPath(std::optional<Path> p) {
    shadowPath_ = std::move(p);
    changed();
}

void Layer::setRasterizationScale(double s) {
    if (!(s > 0) || s == rasterizationScale_) return;
    rasterizationScale_ = s;
    changed();
}

void Layer::setContentsScale(double s) {
    if (!(s > 0) || s == contentsScale_) return;
    contentsScale_ = s;
    changed();
}

// Tree ------------------------------------------------------------------------------------------

Layer::Ptr Layer::superlayer() const {
    return superlayer_ ? superlayer_->sharedSelf<Layer>() : nullptr;
}

std::size_t Layer::indexOf(const Layer* sublayer) const {
    for (std::size_t i = 0; i < sublayers_.size(); ++i)
        if (sublayers_[i].get() == sublayer) return i;
    return sublayers_.size();
}

void Layer::detachFromSuperlayer() {
    if (!superlayer_) return;
    Layer* parent = superlayer_;
    std::size_t i = parent->indexOf(this);
    superlayer_ = nullptr;
    if (i < parent->sublayers_.size())
        parent->sublayers_.erase(parent->sublayers_.begin() + std::ptrdiff_t(i));
    treeChanged();
}

void Layer::attachSublayer(const Ptr& layer, std::size_t index) {
    if (!layer || layer.get() == this || isDescendantOf(layer.get())) return;
    Ptr keep = layer; // the layer may only be held by its old superlayer
    keep->detachFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), keep);
    keep->superlayer_ = this;
    treeChanged();
}

void Layer::addSublayer(const Ptr& layer) {
    attachSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const Ptr& layer, std::size_t index) {
    attachSublayer(layer, index);
}

void Layer::insertSublayerAbove(const Ptr& layer, const Layer* sibling) {
    if (sibling == layer.get()) return;
    std::size_t i = indexOf(sibling);
    if (layer && layer->superlayer_ == this && indexOf(layer.get()) < i) --i; // it moves out from below
    attachSublayer(layer, i < sublayers_.size() ? i + 1 : sublayers_.size());
}

void Layer::insertSublayerBelow(const Ptr& layer, const Layer* sibling) {
    if (sibling == layer.get()) return;
    std::size_t i = indexOf(sibling);
    if (layer && layer->superlayer_ == this && indexOf(layer.get()) < i) --i;
    attachSublayer(layer, i < sublayers_.size() ? i : 0);
}

void Layer::replaceSublayer(const Layer* old, const Ptr& replacement) {
    std::size_t i = indexOf(old);
    if (i == sublayers_.size()) return;
    Ptr keep = sublayers_[i];
    keep->detachFromSuperlayer();
    if (replacement) attachSublayer(replacement, i);
}

void Layer::removeFromSuperlayer() {
    Ptr keep = sharedSelf<Layer>(); // the superlayer may hold the last reference
    detachFromSuperlayer();
}

bool Layer::isDescendantOf(const Layer* ancestor) const {
    for (const Layer* l = this; l; l = l->superlayer_)
        if (l == ancestor) return true;
    return false;
}

const Layer& Layer::rootLayer() const {
    const Layer* l = this;
    while (l->superlayer_)
        l = l->superlayer_;
    return *l;
}

// Display and layout ----------------------------------------------------------------------------

void Layer::setNeedsDisplay() {
    if (presentation_) return;
    needsDisplay_ = true;
    changed();
}

void Layer::displayIfNeeded() {
    if (!needsDisplay_) return;
    needsDisplay_ = false;
    if (!drawsContent_) return;
    display();
}

void Layer::display() {
    if (bounds_.size.width <= 0 || bounds_.size.height <= 0) return;
    // Draws into a picture of the bounds (or a part of them); false, and no drawing from then on,
    // when there was nothing to draw.
    auto drawInto = [this](const std::shared_ptr<Context>& context) {
        context->translate(-bounds_.origin.x, -bounds_.origin.y);
        drewSomething_ = true;
        pushContext(context);
        drawInContext(*context);
        popContext();
        if (!drewSomething_) drawsContent_ = false;
        return drewSomething_;
    };
    // Most large layers (a screen's backdrop, a picture's frame) draw nothing of their own: before
    // a large picture is made for the first drawing, the delegate draws into a single pixel to
    // tell. Drawings that do draw are made again in the full picture.
    // A delegate that is known to draw nothing is not given a picture at all: a view's plain
    // backdrop would otherwise cost a cleared picture as large as itself when first shown.
    if (delegate_ && typeid(*this) == typeid(Layer) && !delegate_->mayDrawLayer(*this)) {
        drawsContent_ = false;
        return;
    }
    const double pixels = bounds_.size.width * bounds_.size.height * contentsScale_ * contentsScale_;
    if (!contents_ && delegate_ && typeid(*this) == typeid(Layer) && pixels >= 512.0 * 512.0) {
        auto probe = Context::makeImage(Size{1, 1}, opaque_, 1);
        if (probe && !drawInto(probe)) return;
    }
    auto context = Context::makeImage(bounds_.size, opaque_, contentsScale_);
    if (!context || !drawInto(context)) return;
    contents_ = finishImageContext(std::move(context));
    changed();
}

void Layer::drawInContext(Context& context) {
    if (!delegate_ || !delegate_->drawLayer(*this, context)) drewSomething_ = false;
}

void Layer::setNeedsLayout() {
    if (presentation_ || needsLayout_) return;
    needsLayout_ = true;
    treeChanged(); // laying out moves sublayers, which count their own changes
}

void Layer::layoutIfNeeded() {
    Layer* start = this;
    while (start->superlayer_ && start->superlayer_->needsLayout_)
        start = start->superlayer_;
    Ptr keep = start->sharedSelf<Layer>();
    // Top down: a layer lays out before its sublayers, which may be resized by it.
    if (!keep) return; // layers live in shared pointers
    std::vector<Ptr> pending{keep};
    while (!pending.empty()) {
        Ptr l = std::move(pending.back());
        pending.pop_back();
        if (l->needsLayout_) {
            l->needsLayout_ = false;
            l->layoutSublayers();
        }
        for (auto it = l->sublayers_.rbegin(); it != l->sublayers_.rend(); ++it)
            pending.push_back(*it);
    }
}

void Layer::layoutSublayers() {
    if (delegate_) delegate_->layoutSublayersOfLayer(*this);
}

// Geometry between layers -----------------------------------------------------------------------

Homography Layer::transformToSuperlayer() const {
    Size s = bounds_.size;
    double ax = bounds_.x() + anchorPoint_.x * s.width, ay = bounds_.y() + anchorPoint_.y * s.height;
    Transform3D m = Transform3D::makeTranslation(-ax, -ay, 0)
                        .concat(transform_)
                        .concat(Transform3D::makeTranslation(position_.x, position_.y, zPosition_));
    if (superlayer_ && !superlayer_->sublayerTransform_.isIdentity()) {
        const Layer& p = *superlayer_;
        double px = p.bounds_.x() + p.anchorPoint_.x * p.bounds_.width();
        double py = p.bounds_.y() + p.anchorPoint_.y * p.bounds_.height();
        m = m.concat(Transform3D::makeTranslation(-px, -py, 0))
                .concat(p.sublayerTransform_)
                .concat(Transform3D::makeTranslation(px, py, 0));
    }
    return Homography::fromTransform(m);
}

namespace {
// Bounds space of `layer` → the space its root is placed in.
Homography toRootSpace(const Layer* layer) {
    Homography h;
    for (const Layer* l = layer; l; l = l->superlayer().get())
        h = h.concat(l->transformToSuperlayer());
    return h;
}
} // namespace

Homography Layer::transformToLayer(const Layer* other) const {
    Homography mine = toRootSpace(this);
    if (!other) return mine;
    return mine.concat(toRootSpace(other).inverted());
}

Point Layer::convertPointToLayer(Point p, const Layer* to) const {
    return transformToLayer(to).apply(p);
}

Point Layer::convertPointFromLayer(Point p, const Layer* from) const {
    if (!from) return toRootSpace(this).inverted().apply(p);
    return from->transformToLayer(this).apply(p);
}

namespace {
Rect mapRect(const Homography& h, const Rect& r) {
    Rect s = standardize(r);
    Point c[4] = {h.apply({s.minX(), s.minY()}), h.apply({s.maxX(), s.minY()}), h.apply({s.minX(), s.maxY()}),
                  h.apply({s.maxX(), s.maxY()})};
    double x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (const Point& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
} // namespace

Rect Layer::convertRectToLayer(const Rect& r, const Layer* to) const {
    return mapRect(transformToLayer(to), r);
}

Rect Layer::convertRectFromLayer(const Rect& r, const Layer* from) const {
    if (!from) return mapRect(toRootSpace(this).inverted(), r);
    return mapRect(from->transformToLayer(this), r);
}

// Animations ------------------------------------------------------------------------------------

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (!animation || presentation_) return;
    if (!key.empty()) removeAnimationForKey(key);
    auto running = animation->copy();
    if (running->beginTime() == 0) running->setBeginTime(fnd::Clock::now());
    animations_.emplace_back(key, running);
    running->attach(*this);
    changed();
}

std::shared_ptr<Animation> Layer::animationForKey(std::string_view key) const {
    for (const auto& [k, a] : animations_)
        if (!k.empty() && k == key) return a;
    return nullptr;
}

void Layer::stopAnimation(std::size_t index) {
    auto animation = animations_[index].second;
    animations_.erase(animations_.begin() + std::ptrdiff_t(index));
    animation->cancel();
    changed();
}

void Layer::removeAnimationForKey(std::string_view key) {
    for (std::size_t i = 0; i < animations_.size(); ++i)
        if (!animations_[i].first.empty() && animations_[i].first == key) return stopAnimation(i);
}

void Layer::detachAnimation(const Animation* animation) {
    for (std::size_t i = 0; i < animations_.size(); ++i)
        if (animations_[i].second.get() == animation) {
            auto keep = animations_[i].second;
            animations_.erase(animations_.begin() + std::ptrdiff_t(i));
            changed();
            return;
        }
}

void Layer::removeAllAnimations() {
    while (!animations_.empty())
        stopAnimation(animations_.size() - 1);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, a] : animations_)
        if (!k.empty()) keys.push_back(k);
    return keys;
}

Layer::Ptr Layer::presentationLayer() const {
    Ptr copy = makeCopy();
    double now = fnd::Clock::now();
    for (const auto& [key, animation] : animations_)
        animation->applyTo(*copy, now);
    return copy;
}

// Key paths -------------------------------------------------------------------------------------

AnimationValue Layer::valueForKeyPath(std::string_view keyPath) const {
    auto [first, tail] = head(keyPath);
    if (first == "position") return pointPart(position_, tail);
    if (first == "anchorPoint") return pointPart(anchorPoint_, tail);
    if (first == "bounds") {
        if (tail.empty()) return bounds_;
        auto [part, rest] = head(tail);
        if (part == "origin") return pointPart(bounds_.origin, rest);
        if (part == "size") return sizePart(bounds_.size, rest);
        return {};
    }
    if (first == "transform" || first == "sublayerTransform") {
        const Transform3D& t = first == "transform" ? transform_ : sublayerTransform_;
        if (tail.empty()) return t;
        return transformComponent(t, tail);
    }
    if (!tail.empty()) {
        if (first == "shadowOffset") return sizePart(shadowOffset_, tail);
        return {};
    }
    if (first == "opacity") return opacity_;
    if (first == "zPosition") return zPosition_;
    if (first == "cornerRadius") return cornerRadius_;
    if (first == "borderWidth") return borderWidth_;
    if (first == "shadowOpacity") return shadowOpacity_;
    if (first == "shadowRadius") return shadowRadius_;
    if (first == "shadowOffset") return shadowOffset_;
    if (first == "hidden") return hidden_ ? 1.0 : 0.0;
    if (first == "backgroundColor")
        return backgroundColor_ ? AnimationValue(*backgroundColor_) : Color::clear();
    if (first == "borderColor") return borderColor_ ? AnimationValue(*borderColor_) : Color::clear();
    if (first == "shadowColor") return shadowColor_ ? AnimationValue(*shadowColor_) : Color::clear();
    return {};
}

bool Layer::setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) {
    auto [first, tail] = head(keyPath);
    bool ok = false;
    if (first == "position") {
        ok = setPointPart(position_, tail, value);
    } else if (first == "anchorPoint") {
        ok = setPointPart(anchorPoint_, tail, value);
    } else if (first == "bounds") {
        Rect r = bounds_;
        if (tail.empty()) {
            if (auto q = std::get_if<Rect>(&value)) r = *q, ok = true;
        } else {
            auto [part, rest] = head(tail);
            if (part == "origin") ok = setPointPart(r.origin, rest, value);
            if (part == "size") ok = setSizePart(r.size, rest, value);
        }
        if (ok) {
            Size old = bounds_.size;
            bounds_ = r;
            if (old != r.size && !presentation_) boundsSizeChanged(old);
        }
    } else if (first == "transform" || first == "sublayerTransform") {
        Transform3D& t = first == "transform" ? transform_ : sublayerTransform_;
        if (tail.empty()) {
            if (auto q = std::get_if<Transform3D>(&value)) t = *q, ok = true;
        } else if (!std::get_if<Transform3D>(&value)) {
            t = withTransformComponent(t, tail, value);
            ok = true;
        }
    } else if (first == "shadowOffset") {
        ok = setSizePart(shadowOffset_, tail, value);
    } else if (!tail.empty()) {
        ok = false;
    } else if (first == "opacity") {
        ok = setNumber(opacity_, value);
    } else if (first == "zPosition") {
        ok = setNumber(zPosition_, value);
    } else if (first == "cornerRadius") {
        ok = setNumber(cornerRadius_, value);
    } else if (first == "borderWidth") {
        ok = setNumber(borderWidth_, value);
    } else if (first == "shadowOpacity") {
        ok = setNumber(shadowOpacity_, value);
    } else if (first == "shadowRadius") {
        ok = setNumber(shadowRadius_, value);
    } else if (first == "hidden") {
        if (auto d = std::get_if<double>(&value)) hidden_ = *d != 0, ok = true;
    } else if (first == "backgroundColor") {
        ok = setColor(backgroundColor_, value);
    } else if (first == "borderColor") {
        ok = setColor(borderColor_, value);
    } else if (first == "shadowColor") {
        ok = setColor(shadowColor_, value);
    }
    if (ok) changed();
    return ok;
}

// Rendering -------------------------------------------------------------------------------------

void Layer::renderInContext(Context& context) {
    LayerRenderer(context, false).renderContents(*this);
}

} // namespace gfx
