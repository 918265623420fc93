#include "Platform/UIKit/View.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewAnimation.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>

FND_DEFINE_CLASS(ui::View, "UIView", ui::Responder, c) {
    c.factory();
    c.setter("setBackgroundColor:", &ui::View::setBackgroundColor);
    c.setter("setAlpha:", &ui::View::setAlpha);
    c.setter("setHidden:", &ui::View::setHidden);
    c.setter("setOpaque:", &ui::View::setOpaque);
    c.setter("setClipsToBounds:", &ui::View::setClipsToBounds);
    c.setter("setContentMode:", &ui::View::setContentMode);
    c.setter("setTag:", &ui::View::setTag);
    c.setter("setUserInteractionEnabled:", &ui::View::setUserInteractionEnabled);
    c.setter("setAutoresizingMask:", &ui::View::setAutoresizingMask);
    c.setter("setFrame:", &ui::View::setFrame);
}

namespace ui {
namespace {

gfx::ContentsGravity gravityFor(ViewContentMode mode) {
    using G = gfx::ContentsGravity;
    switch (mode) {
    case ViewContentMode::ScaleToFill:
    case ViewContentMode::Redraw:
        return G::Resize;
    case ViewContentMode::ScaleAspectFit:
        return G::ResizeAspect;
    case ViewContentMode::ScaleAspectFill:
        return G::ResizeAspectFill;
    case ViewContentMode::Center:
        return G::Center;
    case ViewContentMode::Top:
        return G::Top;
    case ViewContentMode::Bottom:
        return G::Bottom;
    case ViewContentMode::Left:
        return G::Left;
    case ViewContentMode::Right:
        return G::Right;
    case ViewContentMode::TopLeft:
        return G::TopLeft;
    case ViewContentMode::TopRight:
        return G::TopRight;
    case ViewContentMode::BottomLeft:
        return G::BottomLeft;
    case ViewContentMode::BottomRight:
        return G::BottomRight;
    }
    return G::Resize;
}

// One axis of autoresizing: the flexible parts among (leading margin, size, trailing margin) share
// the change of the superview's length in proportion to their current lengths (evenly when they
// are all zero).
void resizeAxis(double& origin, double& length, double oldSuper, double newSuper, bool flexLead,
                bool flexSize, bool flexTrail) {
    double delta = newSuper - oldSuper;
    if (delta == 0 || !(flexLead || flexSize || flexTrail)) return;
    double lead = origin, trail = oldSuper - origin - length;
    double parts[3] = {flexLead ? std::max(0.0, lead) : 0, flexSize ? std::max(0.0, length) : 0,
                       flexTrail ? std::max(0.0, trail) : 0};
    bool flexible[3] = {flexLead, flexSize, flexTrail};
    double sum = parts[0] + parts[1] + parts[2];
    int count = int(flexLead) + int(flexSize) + int(flexTrail);
    double share[3];
    for (int i = 0; i < 3; ++i)
        share[i] = !flexible[i] ? 0 : sum > 0 ? delta * parts[i] / sum : delta / count;
    origin += share[0];
    length = std::max(0.0, length + share[1]);
}

} // namespace

View::View(Rect frame, std::shared_ptr<gfx::Layer> layer)
    : layer_(layer ? std::move(layer) : gfx::Layer::make()) {
    layer_->setDelegate(this);
    layer_->setContentsScale(fnd::Device::screenScale());
    layer_->setFrame(frame);
    layer_->setNeedsDisplay();
}

View::~View() {
    layer_->setDelegate(nullptr);
    for (auto& g : gestureRecognizers_)
        g->setView(nullptr);
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
}

// Geometry --------------------------------------------------------------------------------------

Rect View::frame() const {
    return layer_->frame();
}

void View::setFrame(const Rect& r) {
    Rect f = gfx::standardize(r);
    Point a = layer_->anchorPoint();
    setCenter({f.x() + a.x * f.width(), f.y() + a.y * f.height()});
    setBounds(Rect(bounds().origin, f.size));
}

void View::setBounds(const Rect& b) {
    Rect old = bounds();
    if (old == b && !ViewAnimation::current()) return;
    {
        ViewAnimation::Change change(*this, "bounds");
        layer_->setBounds(b);
    }
    if (old.size != b.size) resizeSubviews(old.size); // the layer marks us for layout
}

void View::setCenter(Point c) {
    if (c == center() && !ViewAnimation::current()) return;
    ViewAnimation::Change change(*this, "position");
    layer_->setPosition(c);
}

void View::setTransform(const gfx::AffineTransform& t) {
    ViewAnimation::Change change(*this, "transform");
    layer_->setAffineTransform(t);
}

void View::setAlpha(double a) {
    ViewAnimation::Change change(*this, "opacity");
    layer_->setOpacity(a);
}

void View::setHidden(bool hidden) {
    layer_->setHidden(hidden);
}

void View::setBackgroundColor(std::optional<gfx::Color> color) {
    ViewAnimation::Change change(*this, "backgroundColor");
    layer_->setBackgroundColor(std::move(color));
}

void View::setContentMode(ViewContentMode mode) {
    contentMode_ = mode;
    layer_->setContentsGravity(gravityFor(mode));
    layer_->setNeedsDisplayOnBoundsChange(mode == ViewContentMode::Redraw);
}

void View::setContentScaleFactor(double scale) {
    if (scale == layer_->contentsScale() || !(scale > 0)) return;
    layer_->setContentsScale(scale);
    layer_->setNeedsDisplay();
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    Size newSize = bounds().size;
    auto subviews = subviews_;
    for (const auto& sub : subviews)
        sub->autoresize(oldSize, newSize);
}

void View::autoresize(Size oldSuper, Size newSuper) {
    unsigned m = autoresizingMask_;
    if (m == ViewAutoresizingNone) return;
    // The untransformed frame: what the mask speaks of even when the view is turned or scaled.
    Size s = bounds().size;
    Point a = layer_->anchorPoint();
    Point c = center();
    double x = c.x - a.x * s.width, y = c.y - a.y * s.height, w = s.width, h = s.height;
    resizeAxis(x, w, oldSuper.width, newSuper.width, m & ViewAutoresizingFlexibleLeftMargin,
               m & ViewAutoresizingFlexibleWidth, m & ViewAutoresizingFlexibleRightMargin);
    resizeAxis(y, h, oldSuper.height, newSuper.height, m & ViewAutoresizingFlexibleTopMargin,
               m & ViewAutoresizingFlexibleHeight, m & ViewAutoresizingFlexibleBottomMargin);
    setCenter({x + a.x * w, y + a.y * h});
    setBounds(Rect(bounds().origin, Size{w, h}));
}

// Tree ------------------------------------------------------------------------------------------

View::Ptr View::superview() const {
    return superview_ ? superview_->sharedSelf<View>() : nullptr;
}

const View* View::rootView() const {
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    return v;
}

std::shared_ptr<Window> View::window() const {
    const View* root = rootView();
    auto* w = dynamic_cast<const Window*>(root);
    return w ? const_cast<Window*>(w)->sharedSelf<Window>() : nullptr;
}

void View::notifyWillMoveToWindow(View& view, const std::shared_ptr<Window>& window) {
    view.willMoveToWindow(window);
    // A child controller's view coming to or leaving the screen tells its controller.
    if (auto vc = view.viewController_.lock()) vc->viewWillMoveToWindow(window != nullptr);
    auto subs = view.subviews_;
    for (const auto& s : subs)
        notifyWillMoveToWindow(*s, window);
}

void View::notifyDidMoveToWindow(View& view) {
    view.didMoveToWindow();
    if (auto vc = view.viewController_.lock()) vc->viewDidMoveToWindow();
    auto subs = view.subviews_;
    for (const auto& s : subs)
        notifyDidMoveToWindow(*s);
}

namespace {
// Leaving the window ends what runs on the subtree (completions hear finished = NO) and gives up
// the first responder.
void leaveWindow(View& view) {
    if (view.isFirstResponder()) view.resignFirstResponder();
    view.layer()->removeAllAnimations();
    for (const auto& s : view.subviews())
        leaveWindow(*s);
}

View::SuperviewHook& superviewHook() {
    static View::SuperviewHook hook;
    return hook;
}

void runSuperviewHook(View& view, View* superview, bool didMove) {
    if (const auto& hook = superviewHook()) hook(view, superview, didMove);
}
} // namespace

void View::detachFromSuperview() {
    if (!superview_) return;
    View* parent = superview_;
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                           [this](const Ptr& p) { return p.get() == this; });
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    parent->setNeedsLayout();
}

void View::insertSubviewRaw(const Ptr& view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    Ptr keep = view;
    Ptr oldSuper = view->superview();
    if (oldSuper.get() == this) {
        // A move within this view: only the order changes.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t from = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        if (index > from) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), keep);
        if (index + 1 < subviews_.size())
            layer_->insertSublayerBelow(keep->layer_, subviews_[index + 1]->layer_.get());
        else
            layer_->addSublayer(keep->layer_);
        return;
    }
    auto oldWindow = view->window();
    auto newWindow = window();
    runSuperviewHook(*keep, this, false);
    keep->willMoveToSuperview(sharedSelf<View>());
    if (oldWindow != newWindow) notifyWillMoveToWindow(*keep, newWindow);
    if (oldSuper) {
        oldSuper->willRemoveSubview(keep);
        keep->detachFromSuperview();
    }
    if (oldWindow && oldWindow != newWindow) leaveWindow(*keep);
    index = std::min(index, subviews_.size());
    if (index < subviews_.size())
        layer_->insertSublayerBelow(keep->layer_, subviews_[index]->layer_.get());
    else
        layer_->addSublayer(keep->layer_);
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), keep);
    keep->superview_ = this;
    keep->setNeedsLayout();
    setNeedsLayout();
    if (oldWindow != newWindow) notifyDidMoveToWindow(*keep);
    runSuperviewHook(*keep, this, true);
    keep->didMoveToSuperview();
    didAddSubview(keep);
}

void View::addSubview(const Ptr& view) {
    insertSubviewRaw(view, subviews_.size());
}

void View::insertSubviewAtIndex(const Ptr& view, std::size_t index) {
    insertSubviewRaw(view, index);
}

void View::insertSubviewAboveSubview(const Ptr& view, const Ptr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    insertSubviewRaw(view, std::size_t(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelowSubview(const Ptr& view, const Ptr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    insertSubviewRaw(view, std::size_t(it - subviews_.begin()));
}

void View::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    if (a >= subviews_.size() || b >= subviews_.size() || a == b) return;
    std::swap(subviews_[a], subviews_[b]);
    // Rebuild the order of the views' layers, keeping other sublayers where they are.
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        if (i == 0) continue;
        layer_->insertSublayerAbove(subviews_[i]->layer_, subviews_[i - 1]->layer_.get());
    }
}

void View::bringSubviewToFront(const Ptr& view) {
    if (!view || view->superview_ != this) return;
    insertSubviewRaw(view, subviews_.size());
}

void View::sendSubviewToBack(const Ptr& view) {
    if (!view || view->superview_ != this) return;
    insertSubviewRaw(view, 0);
}

void View::removeFromSuperview() {
    if (!superview_) return;
    Ptr keep = sharedSelf<View>();
    Ptr parent = superview();
    auto oldWindow = window();
    parent->willRemoveSubview(keep);
    runSuperviewHook(*this, nullptr, false);
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(*this, nullptr);
    if (oldWindow) leaveWindow(*this);
    detachFromSuperview();
    if (oldWindow) notifyDidMoveToWindow(*this);
    runSuperviewHook(*this, nullptr, true);
    didMoveToSuperview();
}

void View::setSuperviewHook(SuperviewHook hook) {
    superviewHook() = std::move(hook);
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

View::Ptr View::viewWithTag(int tag) {
    if (tag_ == tag) return sharedSelf<View>();
    for (const auto& s : subviews_)
        if (auto found = s->viewWithTag(tag)) return found;
    return nullptr;
}

// Layout and drawing ----------------------------------------------------------------------------

Size View::sizeThatFits(Size) const {
    return bounds().size;
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

void View::setNeedsDisplayInRect(const Rect&) {
    setNeedsDisplay();
}

void View::drawRect(gfx::Context&, const Rect&) {
    baseDrawRectReached_ = true;
}

namespace {

// The kinds of view whose drawRect is View's own: no override calls the base, so a kind that
// reached it once draws nothing, in every view of it.
struct ClassesDrawingNothing {
    std::mutex lock;
    std::unordered_set<std::type_index> types;
};

ClassesDrawingNothing& classesDrawingNothing() {
    static ClassesDrawingNothing classes;
    return classes;
}

} // namespace

bool View::drawLayer(gfx::Layer&, gfx::Context& context) {
    baseDrawRectReached_ = false;
    drawRect(context, bounds());
    if (baseDrawRectReached_) {
        auto& classes = classesDrawingNothing();
        std::lock_guard guard(classes.lock);
        classes.types.insert(std::type_index(typeid(*this)));
    }
    return !baseDrawRectReached_;
}

bool View::mayDrawLayer(const gfx::Layer&) const {
    auto& classes = classesDrawingNothing();
    std::lock_guard guard(classes.lock);
    return !classes.types.contains(std::type_index(typeid(*this)));
}

void View::layoutSublayersOfLayer(gfx::Layer&) {
    auto vc = viewController_.lock();
    if (vc) vc->viewWillLayoutSubviews();
    layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
}

gfx::Image::Ptr View::snapshot() const {
    Rect b = bounds();
    auto w = window();
    double scale = w && w->screen() ? w->screen()->scale() : fnd::Device::screenScale();
    auto context = gfx::Context::makeImage(b.size, false, scale);
    if (!context) return nullptr;
    context->translate(-b.x(), -b.y());
    gfx::LayerRenderer(*context, true).renderContents(*layer_);
    return gfx::finishImageContext(std::move(context));
}

// Hit testing and conversion --------------------------------------------------------------------

bool View::isAnimationBlockingInteraction() const {
    for (const auto& [key, animation] : layer_->animations())
        if (!animation->hasStopped() && animation->value("ui.blocksInteraction").has_value()) return true;
    return false;
}

View::Ptr View::hitTest(Point p, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || isAnimationBlockingInteraction())
        return nullptr;
    if (!pointInside(p, event)) return nullptr;
    auto subs = subviews_;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        Point q = (*it)->layer_->transformToSuperlayer().inverted().apply(p);
        if (auto hit = (*it)->hitTest(q, event)) return hit;
    }
    return sharedSelf<View>();
}

bool View::pointInside(Point p, const Event*) const {
    return bounds().contains(p);
}

namespace {
const View* target(const View* self, const View* view) {
    if (view) return view;
    if (auto w = self->window()) return w.get();
    const View* v = self;
    while (v->superview())
        v = v->superview().get();
    return v;
}
} // namespace

Point View::convertPointToView(Point p, const View* view) const {
    return layer_->convertPointToLayer(p, target(this, view)->layer_.get());
}

Point View::convertPointFromView(Point p, const View* view) const {
    return layer_->convertPointFromLayer(p, target(this, view)->layer_.get());
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    return layer_->convertRectToLayer(r, target(this, view)->layer_.get());
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    return layer_->convertRectFromLayer(r, target(this, view)->layer_.get());
}

// Responder -------------------------------------------------------------------------------------

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto vc = viewController_.lock()) return vc;
    return superview();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->setView(nullptr);
}

bool View::canTakeFirstResponderNow() const {
    return window() != nullptr;
}

// Animations ------------------------------------------------------------------------------------

void View::animateWithDuration(double duration, double delay, unsigned options,
                               const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    ViewAnimation::Parameters p;
    p.duration = duration;
    p.delay = delay;
    p.options = options;
    if (options & ViewAnimationOptionRepeat) p.repeatCount = gfx::Animation::kForever;
    p.autoreverses = options & ViewAnimationOptionAutoreverse;
    ViewAnimation::open(p, std::move(completion));
    if (animations) animations();
    ViewAnimation::close();
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

void View::transitionWithView(const Ptr& view, double duration, unsigned options,
                              const std::function<void()>& animations, std::function<void(bool)> completion) {
    ViewAnimation::Parameters p;
    p.duration = duration;
    p.options = options;
    ViewAnimation& section = ViewAnimation::open(p, std::move(completion));
    if (view) section.addTransition(view, options & (7u << 20));
    if (animations) {
        // The block's own changes show through the transition, not as animations of their own,
        // unless animated content is asked for.
        bool animateContent = options & ViewAnimationOptionAllowAnimatedContent;
        bool was = ViewAnimation::enabled();
        if (!animateContent) ViewAnimation::setEnabled(false);
        animations();
        ViewAnimation::setEnabled(was);
    }
    ViewAnimation::close();
}

void View::transitionFromView(const Ptr& from, const Ptr& to, double duration, unsigned options,
                              std::function<void(bool)> completion) {
    Ptr container = from ? from->superview() : nullptr;
    transitionWithView(
        container, duration, options,
        [&] {
            if (!from || !to) return;
            if (options & ViewAnimationOptionShowHideTransitionViews) {
                from->setHidden(true);
                to->setHidden(false);
                return;
            }
            if (container) container->insertSubviewAboveSubview(to, from);
            from->removeFromSuperview();
        },
        std::move(completion));
}

void View::beginAnimations(const std::string& animationID, void* context) {
    ViewAnimation::Parameters p;
    p.animationID = animationID;
    p.context = context;
    ViewAnimation::open(p, {});
}

void View::commitAnimations() {
    if (ViewAnimation::current()) ViewAnimation::close();
}

namespace {
ViewAnimation::Parameters* openParameters() {
    ViewAnimation* s = ViewAnimation::current();
    return s ? &s->parameters() : nullptr;
}
} // namespace

void View::setAnimationDuration(double d) {
    if (auto p = openParameters()) p->duration = d;
}
void View::setAnimationDelay(double d) {
    if (auto p = openParameters()) p->delay = d;
}
void View::setAnimationCurve(ViewAnimationCurve curve) {
    if (auto p = openParameters()) p->options = (p->options & ~(3u << 16)) | (unsigned(curve) << 16);
}
void View::setAnimationRepeatCount(double count) {
    if (auto p = openParameters()) p->repeatCount = count;
}
void View::setAnimationRepeatAutoreverses(bool on) {
    if (auto p = openParameters()) p->autoreverses = on;
}
void View::setAnimationBeginsFromCurrentState(bool on) {
    if (auto p = openParameters())
        p->options = on ? p->options | ViewAnimationOptionBeginFromCurrentState
                        : p->options & ~unsigned(ViewAnimationOptionBeginFromCurrentState);
}
void View::setAnimationDelegate(const std::shared_ptr<fnd::Object>& delegate) {
    if (auto p = openParameters()) p->delegate = delegate;
}
void View::setAnimationWillStartSelector(const std::string& selector) {
    if (auto p = openParameters()) p->willStartSelector = selector;
}
void View::setAnimationDidStopSelector(const std::string& selector) {
    if (auto p = openParameters()) p->didStopSelector = selector;
}
void View::setAnimationDidStopHandler(std::function<void(bool finished)> handler) {
    if (auto p = openParameters()) p->didStop = std::move(handler);
}
void View::setAnimationTransition(ViewAnimationTransition transition, const Ptr& view, bool) {
    ViewAnimation* s = ViewAnimation::current();
    if (!s || !view || transition == ViewAnimationTransition::None) return;
    unsigned option =
        transition == ViewAnimationTransition::FlipFromLeft    ? ViewAnimationOptionTransitionFlipFromLeft
        : transition == ViewAnimationTransition::FlipFromRight ? ViewAnimationOptionTransitionFlipFromRight
        : transition == ViewAnimationTransition::CurlUp        ? ViewAnimationOptionTransitionCurlUp
                                                               : ViewAnimationOptionTransitionCurlDown;
    s->addTransition(view, option);
}

void View::setAnimationsEnabled(bool enabled) {
    ViewAnimation::setEnabled(enabled);
}
bool View::areAnimationsEnabled() {
    return ViewAnimation::enabled();
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    bool was = ViewAnimation::enabled();
    ViewAnimation::setEnabled(false);
    if (changes) changes();
    ViewAnimation::setEnabled(was);
}

} // namespace ui
