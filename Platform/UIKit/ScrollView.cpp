#include "Platform/UIKit/ScrollView.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/UIKit/PinchGestureRecognizer.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::ScrollView, "UIScrollView", ui::View, c) {
    c.factory();
    c.setter("setContentSize:", &ui::ScrollView::setContentSize);
    c.setter("setPagingEnabled:", &ui::ScrollView::setPagingEnabled);
    c.setter("setBounces:", &ui::ScrollView::setBounces);
    c.setter("setScrollEnabled:", &ui::ScrollView::setScrollEnabled);
    c.setter("setShowsHorizontalScrollIndicator:", &ui::ScrollView::setShowsHorizontalScrollIndicator);
    c.setter("setShowsVerticalScrollIndicator:", &ui::ScrollView::setShowsVerticalScrollIndicator);
    c.setter("setIndicatorStyle:", &ui::ScrollView::setIndicatorStyle);
}

namespace ui {
namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr double kAnimationDuration = 0.3;
constexpr double kFlashDuration = 0.5;
// A release faster than this (points per second) turns the page.
constexpr double kPageFlickVelocity = 300;

enum MotionKind { Decelerate = 0, ScrollAnimation = 1, ZoomAnimation = 2 };

bool near(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5;
}

// The scroll view's own recognisers: the pan tells it when fingers touch and lift, and the pan
// and pinch work together.
class ScrollPan : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;

protected:
    void touchesBegan(const TouchSet& t, const Event& e) override {
        if (auto sv = owner(); sv && touches().size() == t.size()) sv->fingersDown();
        PanGestureRecognizer::touchesBegan(t, e);
    }
    void touchesEnded(const TouchSet& t, const Event& e) override {
        PanGestureRecognizer::touchesEnded(t, e);
        if (auto sv = owner(); sv && touches().size() == t.size()) sv->fingersUp();
    }
    void touchesCancelled(const TouchSet& t, const Event& e) override {
        PanGestureRecognizer::touchesCancelled(t, e);
        if (auto sv = owner(); sv && touches().size() == t.size()) sv->fingersUp();
    }
    void reset() override {
        if (auto sv = owner(); sv && sv->isTracking() && touches().empty()) sv->fingersUp();
        PanGestureRecognizer::reset();
    }

private:
    std::shared_ptr<ScrollView> owner() const { return std::dynamic_pointer_cast<ScrollView>(view()); }
};

class OwnRecognizers : public GestureRecognizerDelegate {
public:
    explicit OwnRecognizers(ScrollView* scrollView) : scrollView_(scrollView) {}
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) override {
        auto mine = [this](GestureRecognizer& g) {
            return &g == scrollView_->panGestureRecognizer().get() ||
                   &g == scrollView_->pinchGestureRecognizer().get();
        };
        return mine(a) && mine(b);
    }

private:
    ScrollView* scrollView_;
};

} // namespace

struct ScrollView::Motion {
    int kind = Decelerate;
    double start = 0;
    double duration = 0;
    Point from, to;
    double fromScale = 1, toScale = 1;
    double rate = 0; // exponential decay per millisecond; 0 for an ease-in-out curve
};

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    recognizerDelegate_ = std::make_shared<OwnRecognizers>(this);
    pan_ = std::make_shared<ScrollPan>();
    pinch_ = std::make_shared<PinchGestureRecognizer>();
    pan_->setDelegate(recognizerDelegate_);
    pinch_->setDelegate(recognizerDelegate_);
    pan_->addTarget(fnd::TargetAction(
        pan_, "handlePan:",
        std::function<void(PanGestureRecognizer&, fnd::Object*)>([](PanGestureRecognizer& g, fnd::Object*) {
            if (auto sv = std::dynamic_pointer_cast<ScrollView>(g.view())) sv->panned();
        })));
    pinch_->addTarget(fnd::TargetAction(pinch_, "handlePinch:",
                                        std::function<void(PinchGestureRecognizer&, fnd::Object*)>(
                                            [](PinchGestureRecognizer& g, fnd::Object*) {
                                                if (auto sv = std::dynamic_pointer_cast<ScrollView>(g.view()))
                                                    sv->pinched();
                                            })));
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
    for (auto* indicator : {&horizontalIndicator_, &verticalIndicator_}) {
        *indicator = std::make_shared<View>(Rect(0, 0, 3, 3));
        (*indicator)->setUserInteractionEnabled(false);
        (*indicator)->setAlpha(0);
        (*indicator)->layer()->setCornerRadius(1.5);
        (*indicator)->setBackgroundColor(gfx::Color(0, 0, 0, 0.5));
        addSubview(*indicator);
    }
}

ScrollView::~ScrollView() {
    if (timer_) timer_->invalidate();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

// Geometry ----------------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(gfx::EdgeInsets inset) {
    contentInset_ = inset;
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    Point lo = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampOffset(Point p) const {
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) return;
    setBounds(Rect(offset, b.size));
    setNeedsLayout();
    updateIndicators();
    contentOffsetChanged();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    stopMotion();
    if (!animated) return setContentOffset(offset);
    if (offset == contentOffset()) return;
    auto m = std::make_unique<Motion>();
    m->kind = ScrollAnimation;
    m->from = contentOffset();
    m->to = offset;
    m->fromScale = m->toScale = zoomScale_;
    m->duration = kAnimationDuration;
    motion_ = std::move(m);
    motion_->start = fnd::Clock::now();
    auto weak = weakSelf<ScrollView>();
    timer_ = fnd::Timer::scheduled(kFrameInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect visible = bounds();
    Point p = visible.origin;
    auto axis = [](double& origin, double length, double lo, double hi) {
        if (hi - lo > length || lo < origin)
            origin = lo;
        else if (hi > origin + length)
            origin = hi - length;
    };
    axis(p.x, visible.width(), rect.minX(), rect.maxX());
    axis(p.y, visible.height(), rect.minY(), rect.maxY());
    setContentOffset(clampOffset(p), animated);
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    pan_->setEnabled(on);
}

bool ScrollView::canCancelContentTouches() const {
    return pan_->cancelsTouchesInView();
}

void ScrollView::setCanCancelContentTouches(bool on) {
    pan_->setCancelsTouchesInView(on);
}

// Indicators --------------------------------------------------------------------------------------

void ScrollView::setIndicatorStyle(ScrollViewIndicatorStyle style) {
    indicatorStyle_ = style;
    gfx::Color c =
        style == ScrollViewIndicatorStyle::White ? gfx::Color(1, 1, 1, 0.7) : gfx::Color(0, 0, 0, 0.5);
    horizontalIndicator_->setBackgroundColor(c);
    verticalIndicator_->setBackgroundColor(c);
}

void ScrollView::updateIndicators() {
    Rect b = bounds();
    const auto& in = indicatorInsets_;
    constexpr double thickness = 3, margin = 2, shortest = 7;
    // Each bar is as long, relative to its track, as the visible part of the content.
    auto bar = [&](double visible, double content, double offset, double track) {
        double total = std::max(content, visible);
        double length = std::max(shortest, track * visible / std::max(total, 1.0));
        double range = std::max(0.0, total - visible);
        double f = range > 0 ? std::clamp(offset / range, 0.0, 1.0) : 0;
        return std::pair{f * (track - length), length};
    };
    double trackH = b.width() - in.left - in.right - 2 * margin - thickness;
    auto [hx, hl] = bar(b.width(), contentSize_.width, b.x(), trackH);
    horizontalIndicator_->setFrame(
        Rect(b.x() + in.left + margin + hx, b.maxY() - in.bottom - margin - thickness, hl, thickness));
    double trackV = b.height() - in.top - in.bottom - 2 * margin - thickness;
    auto [vy, vl] = bar(b.height(), contentSize_.height, b.y(), trackV);
    verticalIndicator_->setFrame(
        Rect(b.maxX() - in.right - margin - thickness, b.y() + in.top + margin + vy, thickness, vl));
    bringSubviewToFront(horizontalIndicator_);
    bringSubviewToFront(verticalIndicator_);
}

void ScrollView::setIndicatorsShown(bool shown) {
    horizontalIndicator_->setAlpha(shown && showsHorizontalIndicator_ && canScrollHorizontally() ? 1 : 0);
    verticalIndicator_->setAlpha(shown && showsVerticalIndicator_ && canScrollVertically() ? 1 : 0);
}

void ScrollView::flashScrollIndicators() {
    updateIndicators();
    setIndicatorsShown(true);
    auto weak = weakSelf<ScrollView>();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, "hideIndicators");
    fnd::RunLoop::main().performAfterDelay(kFlashDuration, this, "hideIndicators", {}, [weak] {
        if (auto self = weak.lock(); self && !self->dragging_ && !self->decelerating_)
            self->setIndicatorsShown(false);
    });
}

void ScrollView::layoutSubviews() {
    updateIndicators();
}

// Dragging ----------------------------------------------------------------------------------------

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer == pan_.get()) {
        if (!scrollEnabled_) return false;
        // A drag across a direction the content cannot move in is left to others (a swipe on a
        // row, an outer scroll view).
        Point t = pan_->translationInView(this);
        bool horizontal = std::abs(t.x) > std::abs(t.y);
        return horizontal ? canScrollHorizontally() : canScrollVertically();
    }
    if (&recognizer == pinch_.get()) {
        auto d = delegate();
        return d && d->viewForZoomingInScrollView(*this) && maximumZoomScale_ > minimumZoomScale_;
    }
    return View::gestureRecognizerShouldBegin(recognizer);
}

void ScrollView::fingersDown() {
    tracking_ = true;
    // A finger stops the content where it is.
    if (motion_ && motion_->kind == Decelerate) {
        stopMotion();
        decelerating_ = false;
    }
}

void ScrollView::fingersUp() {
    tracking_ = false;
}

void ScrollView::panned() {
    using S = GestureRecognizer::State;
    S state = pan_->state();
    if (state == S::Began) {
        stopMotion();
        decelerating_ = false;
        dragging_ = true;
        dragStart_ = contentOffset();
        lockedAxis_ = 0;
        if (directionalLock_) {
            Point t = pan_->translationInView(this);
            lockedAxis_ = std::abs(t.x) > std::abs(t.y) ? 1 : 2;
        }
        updateIndicators();
        setIndicatorsShown(true);
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
    }
    if (state == S::Began || state == S::Changed) {
        if (zooming_) return; // the pinch places the content
        Point t = pan_->translationInView(this);
        Point p = dragStart_;
        if (canScrollHorizontally() && lockedAxis_ != 2) p.x -= t.x;
        if (canScrollVertically() && lockedAxis_ != 1) p.y -= t.y;
        // Past an edge the content follows the finger at half speed, or not at all without
        // bouncing.
        Point lo = minimumContentOffset(), hi = maximumContentOffset();
        auto band = [this](double v, double lo, double hi) {
            if (v < lo) return bounces_ ? lo - (lo - v) / 2 : lo;
            if (v > hi) return bounces_ ? hi + (v - hi) / 2 : hi;
            return v;
        };
        setContentOffset({band(p.x, lo.x, hi.x), band(p.y, lo.y, hi.y)});
        return;
    }
    if (state == S::Ended || state == S::Cancelled) endDrag();
}

Point ScrollView::pageTarget(Point from, Point velocity) const {
    Size page = bounds().size;
    auto axis = [](double offset, double size, double v, double lo, double hi) {
        if (size <= 0) return offset;
        double pos = offset / size;
        double n = v > kPageFlickVelocity    ? std::ceil(pos)
                   : v < -kPageFlickVelocity ? std::floor(pos)
                                             : std::round(pos);
        return std::clamp(n * size, lo, hi);
    };
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {axis(from.x, page.width, velocity.x, lo.x, hi.x),
            axis(from.y, page.height, velocity.y, lo.y, hi.y)};
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    Point v = pan_->velocityInView(this);
    Point velocity{canScrollHorizontally() && lockedAxis_ != 2 ? -v.x : 0,
                   canScrollVertically() && lockedAxis_ != 1 ? -v.y : 0};
    if (zooming_ || pan_->state() == GestureRecognizer::State::Cancelled) velocity = {};
    Point here = contentOffset();
    double rate = pagingEnabled_ ? ScrollViewDecelerationRateFast : decelerationRate_;
    Point target;
    if (pagingEnabled_) {
        target = pageTarget(here, velocity);
    } else {
        // Where free deceleration from this velocity comes to rest.
        double travel = -1 / (1000 * std::log(rate));
        target = clampOffset({here.x + velocity.x * travel, here.y + velocity.y * travel});
    }
    auto d = delegate();
    if (d) d->scrollViewWillEndDragging(*this, {velocity.x / 1000, velocity.y / 1000}, target);
    bool decelerate = !near(target, here);
    if (d) d->scrollViewDidEndDragging(*this, decelerate);
    dragging_ = false;
    if (!decelerate) {
        if (target != here) setContentOffset(target);
        setIndicatorsShown(false);
        return;
    }
    decelerating_ = true;
    if (d) d->scrollViewWillBeginDecelerating(*this);
    auto m = std::make_unique<Motion>();
    m->kind = Decelerate;
    m->from = here;
    m->to = target;
    m->fromScale = m->toScale = zoomScale_;
    // Out of bounds or onto a page: settle at the fast rate; else at the view's rate.
    bool settling = pagingEnabled_ || here != clampOffset(here);
    m->rate = settling ? ScrollViewDecelerationRateFast : rate;
    double distance = std::max(std::abs(target.x - here.x), std::abs(target.y - here.y));
    m->duration = std::log(0.5 / distance) / (1000 * std::log(m->rate));
    motion_ = std::move(m);
    motion_->start = fnd::Clock::now();
    auto weak = weakSelf<ScrollView>();
    timer_ = fnd::Timer::scheduled(kFrameInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
}

// Motion on the clock -----------------------------------------------------------------------------

void ScrollView::stopMotion() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    motion_.reset();
    zoomBouncing_ = false;
}

void ScrollView::startMotion(Point to, double scale, int kind) {
    stopMotion();
    auto m = std::make_unique<Motion>();
    m->kind = kind;
    m->from = contentOffset();
    m->to = to;
    m->fromScale = zoomScale_;
    m->toScale = scale;
    m->duration = kAnimationDuration;
    m->start = fnd::Clock::now();
    motion_ = std::move(m);
    auto weak = weakSelf<ScrollView>();
    timer_ = fnd::Timer::scheduled(kFrameInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
}

void ScrollView::tick() {
    if (!motion_) return;
    const Motion& m = *motion_;
    double t = fnd::Clock::now() - m.start;
    bool done = t >= m.duration;
    double f = 1;
    if (!done) {
        if (m.rate > 0) {
            // Exponential decay, scaled to land exactly on the target at the end.
            f = (1 - std::pow(m.rate, 1000 * t)) / (1 - std::pow(m.rate, 1000 * m.duration));
        } else {
            double u = t / m.duration;
            f = u * u * (3 - 2 * u);
        }
    }
    Point p{m.from.x + (m.to.x - m.from.x) * f, m.from.y + (m.to.y - m.from.y) * f};
    double scale = m.fromScale + (m.toScale - m.fromScale) * f;
    int kind = m.kind;
    if (kind == ZoomAnimation)
        applyZoom(scale, p);
    else
        setContentOffset(p);
    if (!done) return;
    stopMotion();
    auto d = delegate();
    switch (kind) {
    case Decelerate:
        decelerating_ = false;
        setIndicatorsShown(false);
        if (d) d->scrollViewDidEndDecelerating(*this);
        break;
    case ScrollAnimation:
        if (d) d->scrollViewDidEndScrollingAnimation(*this);
        break;
    case ZoomAnimation:
        if (d) d->scrollViewDidEndZooming(*this, zoomView(), zoomScale_);
        break;
    }
}

// Zoom --------------------------------------------------------------------------------------------

View::Ptr ScrollView::zoomView() {
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale) {
    minimumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    maximumZoomScale_ = scale;
}

void ScrollView::applyZoom(double scale, Point offset) {
    auto view = zoomView();
    if (!view) return;
    zoomScale_ = scale;
    // The zooming view is scaled about its centre and kept at the content's origin; the content
    // is as large as the scaled view.
    Size s = view->bounds().size;
    view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    view->setCenter({s.width * scale / 2, s.height * scale / 2});
    contentSize_ = {s.width * scale, s.height * scale};
    setNeedsLayout();
    setContentOffset(offset);
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale) {
    setZoomScale(scale, false);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomView();
    if (!view) return;
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    // Keep the content at the middle of the view where it is.
    Rect b = bounds();
    Point middle{(b.midX()) / zoomScale_, (b.midY()) / zoomScale_};
    Size s = view->bounds().size;
    Size content{s.width * scale, s.height * scale};
    Point lo = minimumContentOffset();
    Point hi{std::max(lo.x, content.width + contentInset_.right - b.width()),
             std::max(lo.y, content.height + contentInset_.bottom - b.height())};
    Point offset{std::clamp(middle.x * scale - b.width() / 2, lo.x, hi.x),
                 std::clamp(middle.y * scale - b.height() / 2, lo.y, hi.y)};
    if (!animated) {
        stopMotion();
        applyZoom(scale, offset);
        return;
    }
    startMotion(offset, scale, ZoomAnimation);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto view = zoomView();
    if (!view || rect.width() <= 0 || rect.height() <= 0) return;
    Rect b = bounds();
    double scale = std::min(b.width() / rect.width(), b.height() / rect.height());
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    Size s = view->bounds().size;
    Size content{s.width * scale, s.height * scale};
    Point lo = minimumContentOffset();
    Point hi{std::max(lo.x, content.width + contentInset_.right - b.width()),
             std::max(lo.y, content.height + contentInset_.bottom - b.height())};
    Point offset{std::clamp(rect.midX() * scale - b.width() / 2, lo.x, hi.x),
                 std::clamp(rect.midY() * scale - b.height() / 2, lo.y, hi.y)};
    if (!animated) {
        stopMotion();
        applyZoom(scale, offset);
        if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view, zoomScale_);
        return;
    }
    startMotion(offset, scale, ZoomAnimation);
}

void ScrollView::pinched() {
    using S = GestureRecognizer::State;
    auto view = zoomView();
    if (!view) return;
    S state = pinch_->state();
    Point loc = pinch_->locationInView(this);
    Point offset = contentOffset();
    Point onScreen{loc.x - offset.x, loc.y - offset.y};
    if (state == S::Began) {
        stopMotion();
        decelerating_ = false;
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        pinchAnchor_ = {loc.x / zoomScale_, loc.y / zoomScale_};
    }
    if (state == S::Began || state == S::Changed) {
        double scale = pinchStartScale_ * pinch_->scale();
        double lo = minimumZoomScale_, hi = std::max(minimumZoomScale_, maximumZoomScale_);
        // Beyond the limits the scale follows the fingers reluctantly, when zoom bounces.
        if (scale > hi) scale = bouncesZoom_ ? hi * std::sqrt(scale / hi) : hi;
        if (scale < lo) scale = bouncesZoom_ ? lo * std::sqrt(scale / lo) : lo;
        applyZoom(scale, {pinchAnchor_.x * scale - onScreen.x, pinchAnchor_.y * scale - onScreen.y});
        return;
    }
    if (state != S::Ended && state != S::Cancelled) return;
    zooming_ = false;
    double settled =
        std::clamp(zoomScale_, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    Size s = view->bounds().size;
    Rect b = bounds();
    Size content{s.width * settled, s.height * settled};
    Point lo = minimumContentOffset();
    Point hi{std::max(lo.x, content.width + contentInset_.right - b.width()),
             std::max(lo.y, content.height + contentInset_.bottom - b.height())};
    Point target{std::clamp(pinchAnchor_.x * settled - onScreen.x, lo.x, hi.x),
                 std::clamp(pinchAnchor_.y * settled - onScreen.y, lo.y, hi.y)};
    if (settled == zoomScale_ && near(target, offset)) {
        if (target != offset) setContentOffset(target);
        if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view, zoomScale_);
        return;
    }
    startMotion(target, settled, ZoomAnimation);
    zoomBouncing_ = settled != zoomScale_;
}

} // namespace ui
