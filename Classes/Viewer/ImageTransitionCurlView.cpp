#include "Classes/Viewer/ImageTransitionCurlView.h"

FND_DEFINE_CLASS(ImageTransitionCurlView, "ImageTransitionCurlView", ImageTransitionView, c) { (void)c; }

ImageTransitionCurlView::ImageTransitionCurlView(ui::Rect frame) : ImageTransitionView(frame) {
    fromImageView_ = makeImageView(bounds(), true);
    toImageView_ = makeImageView(bounds(), true);
}

void ImageTransitionCurlView::setFromImage(gfx::Image::Ptr image) {
    fromImageView_->setImage(image);
    ImageTransitionView::setFromImage(std::move(image));
}

void ImageTransitionCurlView::setToImage(gfx::Image::Ptr image) {
    toImageView_->setImage(image);
    ImageTransitionView::setToImage(std::move(image));
}

void ImageTransitionCurlView::startTransition() {
    fromImageView_->setFrame(bounds());
    toImageView_->setFrame(bounds());
    addSubview(fromImageView_);
    toImageView_->removeFromSuperview();
    beginFinishingAnimation("curlup", kCurlDuration);
    // The page turns over the whole slide show, as the platform curls a container.
    if (auto container = superview()) ui::View::setAnimationTransition(ui::ViewAnimationTransition::CurlUp, container, true);
    fromImageView_->removeFromSuperview();
    addSubview(toImageView_);
    ui::View::commitAnimations();
}
