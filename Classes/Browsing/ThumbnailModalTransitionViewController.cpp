#include "Classes/Browsing/ThumbnailModalTransitionViewController.h"

#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UIKit/Application.h"

#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(ThumbnailModalTransitionViewController, "ThumbnailModalTransitionViewController", fnd::Object,
                 c) {}

ThumbnailModalTransitionViewController::ThumbnailModalTransitionViewController(
    const std::shared_ptr<ui::ViewController>& target, const ui::View::Ptr& thumbnailView)
    : targetViewController_(target) {
    originalView_ = thumbnailView;
    thumbnailView_ = std::make_shared<ui::ImageView>();
    if (!thumbnailView) return;
    thumbnailView_->setImage(asImage(*thumbnailView));
    auto superview = thumbnailView->superview();
    auto window = firstWindow();
    gfx::Rect frame = thumbnailView->frame();
    if (superview) frame = superview->convertRectToView(frame, window.get());
    thumbnailView_->setFrame(frame);
}

ThumbnailModalTransitionViewController::~ThumbnailModalTransitionViewController() = default;

std::shared_ptr<ui::Window> ThumbnailModalTransitionViewController::firstWindow() {
    auto windows = ui::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

std::shared_ptr<ui::ViewController> ThumbnailModalTransitionViewController::presenter() {
    auto window = firstWindow();
    return window ? window->rootViewController() : nullptr;
}

ThumbnailModalTransitionViewControllerTarget* ThumbnailModalTransitionViewController::target() const {
    return dynamic_cast<ThumbnailModalTransitionViewControllerTarget*>(targetViewController_.get());
}

gfx::Rect ThumbnailModalTransitionViewController::targetFrameInWindow() {
    auto view = targetView_.lock();
    if (!view) return {};
    auto superview = view->superview();
    return superview ? superview->convertRectToView(view->frame(), firstWindow().get()) : view->frame();
}

// Places the flying picture so that it covers `rect` (window coordinates) on screen: a picture
// turned by a quarter keeps its turn and takes the rectangle's sides swapped.
void ThumbnailModalTransitionViewController::placeFlyingPicture(const gfx::Rect& rect) {
    const gfx::AffineTransform t = thumbnailView_->transform();
    const bool quarterTurn = std::abs(t.a) < 1e-9 && std::abs(t.d) < 1e-9;
    thumbnailView_->setCenter({rect.midX(), rect.midY()});
    gfx::Rect bounds = thumbnailView_->bounds();
    bounds.size = quarterTurn ? gfx::Size{rect.height(), rect.width()} : rect.size;
    thumbnailView_->setBounds(bounds);
}

void ThumbnailModalTransitionViewController::showAnimated(bool) {
    if (shown_) return;
    shown_ = true;
    self_ = sharedSelf<ThumbnailModalTransitionViewController>();

    auto window = firstWindow();
    transitionWindow_ = std::make_shared<ui::Window>(window ? window->frame() : gfx::Rect{});
    transitionWindow_->setWindowLevel(ui::WindowLevelStatusBar);
    transitionWindow_->setBackgroundColor(gfx::Color::clear());
    transitionWindow_->makeKeyAndVisible();
    transitionWindow_->addSubview(thumbnailView_);

    // The window works in portrait coordinates: a turned interface turns the picture with it.
    const gfx::Rect frame = thumbnailView_->frame();
    const double w = frame.width(), h = frame.height(), m = (h - w) / 2;
    switch (ui::Application::sharedApplication().statusBarOrientation()) {
    case ui::InterfaceOrientation::LandscapeLeft:
        thumbnailView_->setFrame({frame.x() - m, frame.y() + m, h, w});
        thumbnailView_->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi / 2));
        break;
    case ui::InterfaceOrientation::LandscapeRight:
        thumbnailView_->setFrame({frame.x() - m, frame.y() + m, h, w});
        thumbnailView_->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
        break;
    case ui::InterfaceOrientation::PortraitUpsideDown:
        thumbnailView_->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi));
        break;
    case ui::InterfaceOrientation::Portrait:
        break;
    }
    originalFrame_ = thumbnailView_->frame();

    if (targetViewController_) targetViewController_->view();
    if (auto* t = target()) targetView_ = t->targetViewForThumbnailModalTransitionViewController(*this);
    if (animationStyle_ == 1)
        centralAnimation();
    else
        directAnimation();
}

void ThumbnailModalTransitionViewController::directAnimation() {
    if (auto* t = target()) targetView_ = t->targetViewForThumbnailModalTransitionViewController(*this);
    if (auto view = targetView_.lock()) view->setAlpha(0);
    if (auto root = presenter()) root->presentViewController(targetViewController_, true);
    const gfx::Rect destination = targetFrameInWindow();
    auto self = self_;
    ui::View::animateWithDuration(
        kDirectDuration, 0, 0, [&] { placeFlyingPicture(destination); },
        [self](bool) { self->didFinishShowing(); });
}

void ThumbnailModalTransitionViewController::centralAnimation() {
    auto self = self_;
    auto window = firstWindow();
    const gfx::Point centre = window ? gfx::Point{window->bounds().midX(), window->bounds().midY()} : gfx::Point{};
    ui::View::animateWithDuration(
        kCentralStepDuration, [&] { thumbnailView_->setCenter(centre); },
        [self](bool) {
            if (auto view = self->targetView_.lock()) view->setAlpha(0);
            auto root = presenter();
            if (!root) return self->didFinishShowing();
            root->presentViewController(self->targetViewController_, true, [self] {
                const gfx::Rect destination = self->targetFrameInWindow();
                ui::View::animateWithDuration(
                    kCentralStepDuration, [&] { self->placeFlyingPicture(destination); },
                    [self](bool) { self->didFinishShowing(); });
            });
        });
}

void ThumbnailModalTransitionViewController::didFinishShowing() {
    if (auto view = targetView_.lock()) view->setAlpha(1);
    thumbnailView_->setAlpha(0);
    if (transitionWindow_) transitionWindow_->setHidden(true);
    if (auto* t = target()) t->thumbnailModalTransitionViewControllerDidShow(*this);
}

void ThumbnailModalTransitionViewController::hideAnimated(bool, std::function<void()> completion) {
    if (!shown_ || hidden_ || !transitionWindow_) return;
    hidden_ = true;
    // A thumbnail changed while the screen was up flies back as it is now.
    if (auto view = targetView_.lock()) thumbnailView_->setImage(asImage(*view));
    if (auto original = originalView_.lock()) original->setAlpha(0);
    if (auto root = presenter()) root->dismissViewControllerAnimated(true);
    transitionWindow_->setHidden(false);
    thumbnailView_->setAlpha(1);
    auto self = self_;
    ui::View::animateWithDuration(
        kHideDuration, 0, 0, [&] { placeFlyingPicture(originalFrame_); },
        [self, completion = std::move(completion)](bool) {
            if (auto original = self->originalView_.lock()) original->setAlpha(1);
            self->thumbnailView_->removeFromSuperview();
            if (self->transitionWindow_) self->transitionWindow_->setHidden(true);
            self->transitionWindow_.reset();
            self->self_.reset();
            if (completion) completion();
        });
}
