#include "Classes/Viewer/ImageTransitionBurnsView.h"

#include <cstdlib>

FND_DEFINE_CLASS(ImageTransitionBurnsView, "ImageTransitionBurnsView", ImageTransitionView, c) {
}

ImageTransitionBurnsView::ImageTransitionBurnsView(ui::Rect frame) : ImageTransitionView(frame) {
    moveView_ = std::make_shared<ui::View>(bounds());
    addSubview(moveView_);
    fromImageView_ = std::make_shared<ui::ImageView>(moveView_->bounds());
    fromImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    fromImageView_->setBackgroundColor(gfx::Color());
    fromImageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    moveView_->addSubview(fromImageView_);
}

void ImageTransitionBurnsView::layoutSubviews() {
    fromImageView_->setFrame(bounds());
    ImageTransitionView::layoutSubviews();
}

void ImageTransitionBurnsView::startTransition() {
    fromImageView_->setImage(fromImage());
    double startScale = 1.0, endScale = 1.0;
    ui::Point centre = moveView_->center();
    ui::Point endCentre = centre;
    switch (::random() % 3) {
    case 0:
        startScale = 1.0;
        endScale = 1.4;
        break;
    case 1:
        startScale = 1.4;
        endScale = 1.0;
        break;
    default: {
        startScale = endScale = 1.5;
        double dx = double(::random() % 150) - 75;
        double dy = double(::random() % 150) - 75 - 50;
        endCentre = {centre.x + dx, centre.y + dy};
        break;
    }
    }
    moveView_->setCenter(centre);
    moveView_->setTransform(gfx::AffineTransform::makeScale(startScale, startScale));
    if (duration() <= 4) setDuration(kMinimumDuration);
    panLength_ = duration() + 1;
    ui::View::beginAnimations("move");
    ui::View::setAnimationCurve(ui::ViewAnimationCurve::Linear);
    ui::View::setAnimationDuration(panLength_);
    moveView_->setTransform(gfx::AffineTransform::makeScale(endScale, endScale));
    moveView_->setCenter(endCentre);
    ui::View::commitAnimations();
}

void ImageTransitionBurnsView::endTransition() {
    if (auto parent = superview()) parent->bringSubviewToFront(sharedSelf<ui::View>());
    ui::View::beginAnimations("fade");
    ui::View::setAnimationDuration(kFadeOut);
    std::weak_ptr<ImageTransitionBurnsView> weak = sharedSelf<ImageTransitionBurnsView>();
    ui::View::setAnimationDidStopHandler([weak](bool) {
        if (auto self = weak.lock()) self->endTransitionAnimation();
    });
    setAlpha(0);
    ui::View::commitAnimations();
}

void ImageTransitionBurnsView::endTransitionAnimation() {
    removeFromSuperview();
}
