#include "External/libraries/HXUI/SpinnerView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/UIKit/Application.h"

#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(SpinnerView, "SpinnerView", ui::View, c) {
    c.factory();
    c.setter("setAnimating:", [](SpinnerView& s, bool on) { s.setAnimating(on); });
    c.setter("setDuration:", &SpinnerView::setDuration);
    c.setter("setHiddenWhenStopped:", &SpinnerView::setHiddenWhenStopped);
    c.setter("setImage:", &SpinnerView::setImage);
}

SpinnerView::SpinnerView(gfx::Rect frame) : View(frame) {
    observeForeground();
}

SpinnerView::SpinnerView(gfx::Image::Ptr image) : SpinnerView(gfx::Rect()) {
    image_ = std::move(image);
}

SpinnerView::SpinnerView(std::shared_ptr<ui::ImageView> imageView) : SpinnerView(gfx::Rect()) {
    spinnerImageView_ = std::move(imageView);
    if (spinnerImageView_) addSubview(spinnerImageView_);
}

SpinnerView::~SpinnerView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SpinnerView::observeForeground() {
    if (!DeviceType::canMultiTask()) return;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ui::ApplicationWillEnterForegroundNotification, nullptr, [this](const fnd::Notification&) {
            if (!animating_ || !spinnerImageView_) return;
            // The turning was lost in the background. The view itself stays (a caller's view must
            // not be swapped for one made from `image`); the next layout finds it still and
            // starts it again.
            spinnerImageView_->layer()->removeAllAnimations();
            setNeedsLayout();
            layoutIfNeeded();
        });
}

void SpinnerView::setImage(gfx::Image::Ptr image) {
    image_ = std::move(image);
    if (spinnerImageView_ && image_) spinnerImageView_->setImage(image_);
    setNeedsLayout();
}

void SpinnerView::setHiddenWhenStopped(bool hidden) {
    hiddenWhenStopped_ = hidden;
    applyHiddenState();
}

void SpinnerView::setImagePadding(const gfx::EdgeInsets& padding) {
    imagePadding_ = padding;
    setNeedsLayout();
}

void SpinnerView::applyHiddenState() {
    if (spinnerImageView_) spinnerImageView_->setHidden(hiddenWhenStopped_ && !animating_);
}

void SpinnerView::layoutSubviews() {
    if (doingStopAnimation_) return;
    if (!spinnerImageView_) {
        spinnerImageView_ = std::make_shared<ui::ImageView>(image_);
        addSubview(spinnerImageView_);
    }
    const gfx::Rect b = bounds();
    spinnerImageView_->setFrame(gfx::Rect(imagePadding_.left, imagePadding_.top, b.width(), b.height()));
    applyHiddenState();
    if (animating_ && !spinnerImageView_->layer()->hasAnimations()) setAnimating(true, true);
}

void SpinnerView::setAnimating(bool animating, bool force) {
    if (!force && animating == animating_) return;
    animating_ = animating;
    if (spinnerImageView_) {
        auto& layer = spinnerImageView_->layer();
        layer->removeAllAnimations();
        if (animating) {
            auto turn = gfx::BasicAnimation::make("transform.rotation.z");
            turn->setToValue(2 * std::numbers::pi);
            turn->setDuration(duration_);
            turn->setCumulative(true);
            turn->setAdditive(true);
            turn->setRepeatCount(gfx::Animation::kForever);
            layer->addAnimation(turn, kRotationAnimationKey);
        }
    }
    applyHiddenState();
}

void SpinnerView::stopAnimationWithAnimationToStart() {
    if (!animating_ || doingStopAnimation_) return;
    doingStopAnimation_ = true;
    animating_ = false;
    if (!spinnerImageView_) {
        doingStopAnimation_ = false;
        return;
    }
    auto& layer = spinnerImageView_->layer();
    // Turn back from where the image shows now to its rest position, the short way round.
    auto angle = [](const gfx::Layer& l) {
        const gfx::AnimationValue v = l.valueForKeyPath("transform.rotation.z");
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    };
    const double shown = angle(*layer->presentationLayer()) - angle(*layer);
    auto back = gfx::BasicAnimation::make("transform.rotation.z");
    back->setFromValue(std::remainder(shown, 2 * std::numbers::pi));
    back->setToValue(0.0);
    back->setAdditive(true);
    back->setRemovedOnCompletion(true);
    std::weak_ptr<SpinnerView> weak = sharedSelf<SpinnerView>();
    back->didStopHandler = [weak](gfx::Animation&, bool) {
        auto self = weak.lock();
        if (!self || !self->doingStopAnimation_) return;
        if (self->spinnerImageView_) self->spinnerImageView_->layer()->setTransform({});
        self->doingStopAnimation_ = false;
    };
    layer->addAnimation(back, kRotationAnimationKey);
}
