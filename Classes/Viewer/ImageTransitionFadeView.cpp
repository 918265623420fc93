#include "Classes/Viewer/ImageTransitionFadeView.h"

FND_DEFINE_CLASS(ImageTransitionFadeView, "ImageTransitionFadeView", ImageTransitionView, c) { (void)c; }

ImageTransitionFadeView::ImageTransitionFadeView(ui::Rect frame) : ImageTransitionView(frame) {
    toImageView_ = makeImageView(bounds(), false);
    fromImageView_ = makeImageView(bounds(), false);
    addSubview(toImageView_);
    addSubview(fromImageView_);
}

void ImageTransitionFadeView::layoutSubviews() {
    fromImageView_->setFrame(bounds());
    toImageView_->setFrame(bounds());
    ImageTransitionView::layoutSubviews();
}

void ImageTransitionFadeView::startTransition() {
    fromImageView_->setImage(fromImage());
    toImageView_->setImage(toImage());
    beginFinishingAnimation("fade", kAnimationDuration);
    fromImageView_->setAlpha(0);
    ui::View::commitAnimations();
}
