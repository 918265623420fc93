#include "Classes/Viewer/ImageTransitionView.h"

FND_DEFINE_CLASS(ImageTransitionView, "ImageTransitionView", ui::View, c) {
}

ImageTransitionView::ImageTransitionView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color(0, 0, 0));
}

void ImageTransitionView::startTransition() {
    transitioning_ = true;
}

void ImageTransitionView::finishedTransition() {
    transitioning_ = false;
    if (auto d = delegate()) d->transitionFinished();
}

void ImageTransitionView::endTransition() {
    removeFromSuperview();
}

void ImageTransitionView::beginFinishingAnimation(const std::string& name, double duration) {
    ui::View::beginAnimations(name);
    ui::View::setAnimationDuration(duration);
    ui::View::setAnimationDelay(delay_);
    std::weak_ptr<ImageTransitionView> weak = sharedSelf<ImageTransitionView>();
    ui::View::setAnimationDidStopHandler([weak](bool) {
        if (auto self = weak.lock()) self->finishedTransition();
    });
}

std::shared_ptr<ui::ImageView> ImageTransitionView::makeImageView(ui::Rect frame, bool flexible) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    view->setBackgroundColor(gfx::Color(0, 0, 0));
    if (flexible) view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    return view;
}
