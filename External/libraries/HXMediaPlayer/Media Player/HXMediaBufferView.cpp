#include "External/libraries/HXMediaPlayer/Media Player/HXMediaBufferView.h"

#include "Platform/Graphics/BasicAnimation.h"

FND_DEFINE_CLASS(HXMediaBufferView, "HXMediaBufferView", ui::ImageView, c) {
    c.factory();
}

HXMediaBufferView::HXMediaBufferView(gfx::Image::Ptr image) : ui::ImageView(std::move(image)) {
    setup();
}

void HXMediaBufferView::setup() {
    setUserInteractionEnabled(false);
    setHidden(true);
    animating_ = false;
}

void HXMediaBufferView::setAnimating(bool animating) {
    if (animating == animating_) return;
    animating_ = animating;
    if (animating) {
        setHidden(false);
        auto spin = gfx::BasicAnimation::make("transform.rotation.z");
        spin->setToValue(gfx::AnimationValue(6.2831855));
        spin->setDuration(animationDuration_);
        spin->setCumulative(true);
        spin->setAdditive(true);
        spin->setRepeatCount(gfx::Animation::kForever);
        layer()->addAnimation(spin, kSpinKey);
        if (auto parent = superview()) parent->bringSubviewToFront(sharedSelf<ui::View>());
    } else {
        setHidden(true);
        layer()->removeAllAnimations();
    }
}
