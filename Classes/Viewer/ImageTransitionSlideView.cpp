#include "Classes/Viewer/ImageTransitionSlideView.h"

FND_DEFINE_CLASS(ImageTransitionSlideView, "ImageTransitionSlideView", ImageTransitionView, c) { (void)c; }

ImageTransitionSlideView::ImageTransitionSlideView(ui::Rect frame) : ImageTransitionView(frame) {
    toImageView_ = makeImageView(bounds(), false);
    fromImageView_ = makeImageView(bounds(), false);
    addSubview(toImageView_);
    addSubview(fromImageView_);
}

void ImageTransitionSlideView::layoutSubviews() {
    ImageTransitionView::layoutSubviews();
    if (!isTransitioning()) setFinalFrames();
}

void ImageTransitionSlideView::setFinalFrames() {
    double w = frame().width(), h = frame().height();
    toImageView_->setFrame(ui::Rect(0, 0, w, h));
    if (slideMode_ == 0)
        fromImageView_->setFrame(ui::Rect(-kGap - w, 0, w, h));
    else
        fromImageView_->setFrame(ui::Rect(0, h + kGap, w, h));
}

void ImageTransitionSlideView::startTransition() {
    ImageTransitionView::startTransition();
    fromImageView_->setImage(fromImage());
    toImageView_->setImage(toImage());
    double w = frame().width(), h = frame().height();
    fromImageView_->setFrame(ui::Rect(0, 0, w, h));
    if (slideMode_ == 0)
        toImageView_->setFrame(ui::Rect(w + kGap, 0, w, h));
    else
        toImageView_->setFrame(ui::Rect(0, -kGap - h, w, h));
    beginFinishingAnimation("move", kAnimationDuration);
    setFinalFrames();
    ui::View::commitAnimations();
}
