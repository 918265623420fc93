#include "Classes/Viewer/ImageTransitionSpinView.h"

FND_DEFINE_CLASS(ImageTransitionSpinView, "ImageTransitionSpinView", ImageTransitionView, c) { (void)c; }

ImageTransitionSpinView::ImageTransitionSpinView(ui::Rect frame) : ImageTransitionView(frame) {
    toImageView_ = makeImageView(bounds(), true);
    fromImageView_ = makeImageView(bounds(), true);
    addSubview(toImageView_);
    addSubview(fromImageView_);
}

void ImageTransitionSpinView::startTransition() {
    fromImageView_->setImage(fromImage());
    toImageView_->setImage(toImage());
    double w = frame().width(), h = frame().height();
    ui::Rect dot(w * 0.5, h * 0.5, 1, 1);
    toImageView_->setTransform(gfx::AffineTransform::makeRotation(kTurn));
    toImageView_->setFrame(dot);
    toImageView_->setAlpha(1.0);
    beginFinishingAnimation("move", kAnimationDuration);
    toImageView_->setTransform(gfx::AffineTransform::makeRotation(0));
    toImageView_->setFrame(ui::Rect(0, 0, w, h));
    toImageView_->setAlpha(1.0);
    fromImageView_->setFrame(dot);
    fromImageView_->setTransform(gfx::AffineTransform::makeRotation(-kTurn));
    fromImageView_->setAlpha(0);
    ui::View::commitAnimations();
}
