#include "External/libraries/HXUI/Widgets/TBActivityIndicatorView.h"

#include "Platform/Graphics/BasicAnimation.h"

FND_DEFINE_CLASS(TBActivityIndicatorView, "TBActivityIndicatorView", ui::ImageView, c) {
    c.factory();
    c.setter("setAnimating:", &TBActivityIndicatorView::setAnimating);
}

TBActivityIndicatorView::TBActivityIndicatorView(gfx::Rect frame) : ImageView(frame) {
    setImage(gfx::Image::named("mp-buffer.png"));
    setUserInteractionEnabled(false);
    setHidden(true);
}

void TBActivityIndicatorView::setAnimating(bool animating) {
    if (animating == animating_) return;
    animating_ = animating;
    if (!animating) {
        setHidden(true);
        layer()->removeAllAnimations();
        return;
    }
    setHidden(false);
    auto turn = gfx::BasicAnimation::make("transform.rotation.z");
    turn->setToValue(6.2831855);
    turn->setDuration(animationDuration_);
    turn->setCumulative(true);
    turn->setAdditive(true);
    turn->setRepeatCount(gfx::Animation::kForever);
    layer()->addAnimation(turn, "");
    if (auto parent = superview()) parent->bringSubviewToFront(sharedSelf<View>());
}
