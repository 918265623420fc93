#include "Classes/Viewer/QNPhotoModalViewController.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Platform/UIKit/View.h"

FND_DEFINE_CLASS(QNPhotoModalViewController, "QNPhotoModalViewController", ui::ViewController, c) {
    (void)c;
}

QNPhotoModalViewController::QNPhotoModalViewController(std::shared_ptr<QNViewerViewController> viewer)
    : viewer_(std::move(viewer)) {}

QNPhotoModalViewController::~QNPhotoModalViewController() = default;

void QNPhotoModalViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::black());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    setView(view);
}

void QNPhotoModalViewController::showFromContentViewController(const std::shared_ptr<MediaContentViewController>& content,
                                                               const std::shared_ptr<File>& file) {
    auto self = sharedSelf<QNPhotoModalViewController>();
    if (auto d = delegate()) d->photoModalWillShow(*this);
    auto host = view();
    const auto full = host->superview() ? host->superview()->bounds() : host->bounds();
    host->setFrame(full);
    // The viewer grows out of the item's cell, then fills the screen.
    gfx::Rect start = full;
    if (auto cell = content ? content->cellForFile(file) : nullptr)
        start = cell->convertRectToView(cell->bounds(), host.get());
    addChildViewController(viewer_);
    viewer_->view()->setFrame(start);
    viewer_->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    host->addSubview(viewer_->view());
    host->setAlpha(0);
    showing_ = true;
    ui::View::animateWithDuration(
        kShowDuration, 0, 0,
        [self, full] {
            self->view()->setAlpha(1);
            self->viewer_->view()->setFrame({0, 0, full.width(), full.height()});
        },
        [self](bool) {
            if (auto d = self->delegate()) d->photoModalDidShow(*self);
        });
}

void QNPhotoModalViewController::hide() {
    if (!showing_) return;
    showing_ = false;
    auto self = sharedSelf<QNPhotoModalViewController>();
    if (auto d = delegate()) d->photoModalWillHide(*this);
    ui::View::animateWithDuration(
        kShowDuration, 0, 0, [self] { self->view()->setAlpha(0); },
        [self](bool) {
            self->viewer_->view()->removeFromSuperview();
            self->viewer_->removeFromParentViewController();
            if (auto d = self->delegate()) d->photoModalDidHide(*self);
        });
}

bool QNPhotoModalViewController::shouldAutorotate() const {
    auto d = delegate();
    return d ? d->photoModalShouldRotate(const_cast<QNPhotoModalViewController&>(*this)) : true;
}
