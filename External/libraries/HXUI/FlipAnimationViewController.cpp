#include "External/libraries/HXUI/FlipAnimationViewController.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/MediaTimingFunction.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <numbers>

FND_DEFINE_CLASS(FlipAnimationViewController, "FlipAnimationViewController", ui::ViewController, c) {
    c.factory();
}

namespace {

std::size_t indexIn(const gfx::Layer& parent, const gfx::Layer* child) {
    const auto& subs = parent.sublayers();
    auto it = std::find_if(subs.begin(), subs.end(), [child](const auto& l) { return l.get() == child; });
    return std::size_t(it - subs.begin());
}

std::shared_ptr<gfx::Layer> blackLayer(const gfx::Rect& bounds, double opacity, double z) {
    auto layer = gfx::Layer::make();
    layer->setFrame(bounds);
    layer->setBackgroundColor(gfx::Color::black());
    layer->setOpacity(opacity);
    layer->setZPosition(z);
    return layer;
}

} // namespace

FlipAnimationViewController::FlipAnimationViewController() {
    animationDuration_ = DeviceType::isiPadUI() ? 0.95 : 0.75;
}

FlipAnimationViewController::~FlipAnimationViewController() {
    // Never leave the application deaf to touches.
    if (ignoringTouches_) ui::Application::sharedApplication().endIgnoringInteractionEvents();
}

void FlipAnimationViewController::viewDidLoad() {
    view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
}

gfx::Transform3D FlipAnimationViewController::transformWithDegrees(double degrees) const {
    gfx::Transform3D t;
    const gfx::Rect b = const_cast<FlipAnimationViewController*>(this)->view()->bounds();
    // The platform keeps perspective as −1 / eye distance: a wide view sits further away.
    t.m34 = b.width() > b.height() ? -0.001 : -0.002;
    return t.rotated(degrees * std::numbers::pi / 180.0, 0, 1, 0);
}

void FlipAnimationViewController::animateFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                            const std::shared_ptr<ui::ViewController>& to) {
    if (!from || !to) return;
    animateFromView(from->view(), to->view());
}

void FlipAnimationViewController::animateFromView(const ui::View::Ptr& from, const std::shared_ptr<ui::ViewController>& to) {
    if (!to) return;
    animateFromView(from, to->view());
}

void FlipAnimationViewController::animateFromView(const ui::View::Ptr& from, const ui::View::Ptr& to) {
    if (!from || !to || animating_) return;
    const gfx::Rect bounds = view()->bounds();
    contentsLayer_ = gfx::Layer::make();
    contentsLayer_->setFrame(bounds);
    contentsLayer_->setBackgroundColor(gfx::Color::black());
    view()->layer()->addSublayer(contentsLayer_);

    transformLayer_ = gfx::TransformLayer::make();
    transformLayer_->setFrame(contentsLayer_->bounds());
    contentsLayer_->addSublayer(transformLayer_);

    toLayer_ = to->layer();
    originalToLayerSuperview_ = toLayer_->superlayer();
    if (originalToLayerSuperview_) toIndex_ = indexIn(*originalToLayerSuperview_, toLayer_.get());
    toLayer_->setDoubleSided(false);
    toLayer_->setZPosition(0);
    toLayer_->setTransform(transformWithDegrees(180));
    transformLayer_->addSublayer(toLayer_);
    backLayerShadow_ = blackLayer(toLayer_->bounds(), 1, 1);
    toLayer_->addSublayer(backLayerShadow_);

    fromLayer_ = from->layer();
    originalFromLayerSuperview_ = fromLayer_->superlayer();
    if (originalFromLayerSuperview_) fromIndex_ = indexIn(*originalFromLayerSuperview_, fromLayer_.get());
    fromLayer_->setDoubleSided(false);
    fromLayer_->setZPosition(80);
    transformLayer_->addSublayer(fromLayer_);
    frontLayerShadow_ = blackLayer(toLayer_->bounds(), 0, 81);
    fromLayer_->addSublayer(frontLayerShadow_);

    edgeLayer_ = gfx::Layer::make();
    edgeLayer_->setContents(sideImage_);
    edgeLayer_->setZPosition(40);
    const gfx::Rect t = transformLayer_->frame();
    if (flipDirection_ == 0) {
        edgeLayer_->setFrame(gfx::Rect(t.minX() - 40, 0, 80, t.height()));
        edgeLayer_->setTransform(transformWithDegrees(90));
    } else {
        edgeLayer_->setFrame(gfx::Rect(t.minX() + t.width() - 40, 0, 80, t.height()));
        edgeLayer_->setTransform(transformWithDegrees(-90));
    }
    transformLayer_->addSublayer(edgeLayer_);
    startAnimation();
}

void FlipAnimationViewController::startAnimation() {
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    ignoringTouches_ = true;
    animating_ = true;
    const auto easeIn = gfx::MediaTimingFunction::named(gfx::MediaTimingFunction::Name::EaseIn);

    auto turn = gfx::BasicAnimation::make("sublayerTransform");
    turn->setToValue(transformWithDegrees(flipDirection_ == 0 ? 179.9 : -179.9));
    turn->setDuration(animationDuration_);
    turn->setTimingFunction(easeIn);
    turn->setFillMode(gfx::FillMode::Forwards);
    turn->setRemovedOnCompletion(false);
    turn->setDelegate(sharedSelf<FlipAnimationViewController>());
    turn->setValue("ContentsLayer", contentsLayer_);
    transformLayer_->addAnimation(turn, kFlipAnimationKey);

    for (auto [shade, from, to] : {std::tuple{backLayerShadow_, 1.0, 0.0}, std::tuple{frontLayerShadow_, 0.0, 1.0}}) {
        auto fade = gfx::BasicAnimation::make("opacity");
        fade->setFromValue(from);
        fade->setToValue(to);
        fade->setDuration(animationDuration_);
        fade->setTimingFunction(easeIn);
        fade->setFillMode(gfx::FillMode::Forwards);
        fade->setRemovedOnCompletion(false);
        shade->addAnimation(fade, kFlipShadowAnimationKey);
    }
}

void FlipAnimationViewController::animationDidStop(gfx::Animation& animation, bool finished) {
    (void)animation;
    (void)finished; // a turn cut short ends as a finished one
    if (!animating_) return;
    animationFinished();
}

void FlipAnimationViewController::animationFinished() {
    auto keepAlive = sharedSelf<FlipAnimationViewController>();
    if (frontLayerShadow_) frontLayerShadow_->removeFromSuperlayer();
    if (fromLayer_) {
        fromLayer_->setZPosition(0);
        fromLayer_->setTransform(gfx::Transform3D::identity());
        if (originalFromLayerSuperview_)
            originalFromLayerSuperview_->insertSublayer(
                fromLayer_, std::min(fromIndex_, originalFromLayerSuperview_->sublayers().size()));
        else
            fromLayer_->removeFromSuperlayer();
    }
    fromLayer_.reset();
    originalFromLayerSuperview_.reset();
    frontLayerShadow_.reset();

    if (backLayerShadow_) backLayerShadow_->removeFromSuperlayer();
    if (toLayer_) {
        toLayer_->setTransform(gfx::Transform3D::identity());
        toLayer_->setZPosition(0);
        if (originalToLayerSuperview_)
            originalToLayerSuperview_->insertSublayer(
                toLayer_, std::min(toIndex_, originalToLayerSuperview_->sublayers().size()));
        else
            toLayer_->removeFromSuperlayer();
    }
    toLayer_.reset();
    originalToLayerSuperview_.reset();
    backLayerShadow_.reset();

    if (auto d = delegate()) d->flipAnimationDidFinish(*this);

    if (transformLayer_) transformLayer_->removeAllAnimations();
    if (contentsLayer_) contentsLayer_->removeFromSuperlayer();
    contentsLayer_.reset();
    transformLayer_.reset();
    edgeLayer_.reset();
    if (ignoringTouches_) {
        ignoringTouches_ = false;
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
    }
    animating_ = false;
}

void FlipAnimationViewController::presentModalViewController(const std::shared_ptr<ui::ViewController>& controller,
                                                              bool animated) {
    (void)animated;
    if (!controller) return;
    presentViewController(controller, false);
    animateFromViewController(sharedSelf<ui::ViewController>(), controller);
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default, true);
}

void FlipAnimationViewController::dismissModalViewControllerAnimated(bool animated) {
    (void)animated;
    if (auto presented = presentedViewController()) animateFromViewController(presented, sharedSelf<ui::ViewController>());
    dismissViewControllerAnimated(false);
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque, true);
}

void FlipAnimationViewController::shrink() {
    auto weak = weakSelf<FlipAnimationViewController>();
    auto v = view();
    ui::View::animateWithDuration(0.5, [v] { v->setTransform(gfx::AffineTransform::makeScale(0.65, 0.65)); });
    fnd::RunLoop::main().performAfterDelay(0.75, [weak] {
        if (auto self = weak.lock()) self->startAnimation();
    });
}

void FlipAnimationViewController::expand() {
    auto weak = weakSelf<FlipAnimationViewController>();
    auto v = view();
    ui::View::animateWithDuration(0.5, [v] { v->setTransform(gfx::AffineTransform()); },
                                  [weak](bool) {
                                      if (auto self = weak.lock()) self->animationFinished();
                                  });
}

bool FlipAnimationViewController::shouldAutorotate() const {
    return animating_ ? false : ViewController::shouldAutorotate();
}

std::optional<bool> FlipAnimationViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    (void)o;
    return forceAllowRotation_ || !animating_;
}

unsigned FlipAnimationViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskAll;
}
