#include "Classes/Viewer/TVPictureView.h"

#include "Classes/Viewer/QNViewerViewController.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(TVPictureView, "TVPictureView", ui::View, c) {}

TVPictureView::TVPictureView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::black());
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    imageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    addSubview(imageView_);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kPictureDisplayedNotification, nullptr,
                       [this](const fnd::Notification& n) { displayImage(n); });
    center.addObserver(this, kViewerCloserNotification, nullptr, [this](const fnd::Notification& n) { hideImage(n); });
}

TVPictureView::~TVPictureView() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void TVPictureView::displayImage(const fnd::Notification& notification) {
    if (ui::Screen::screens().size() < 2 || !notification.object) return;
    auto* posted = static_cast<QNViewerViewController*>(const_cast<void*>(notification.object));
    // The viewer and this page stay alive until the fetch has been handed back.
    auto viewer = posted->sharedSelf<QNViewerViewController>();
    auto self = sharedSelf<TVPictureView>();
    if (!viewer || !self) return;
    const std::uint64_t request = ++lastRequest_;
    const int index = viewer->currentIndex();
    auto inFlight = inFlight_;
    ++*inFlight;
    fnd::DispatchQueue::global()->async([viewer, self, request, index, inFlight]() mutable {
        gfx::Image::Ptr picture = viewer->slideShowTVImageForIndex(index);
        fnd::DispatchQueue::main()->sync([&] {
            // A slower fetch for an earlier picture never replaces the one asked for last.
            if (request == self->lastRequest_) self->_displayImage(picture);
            --*inFlight;
            // The interface objects are let go on the main thread.
            viewer.reset();
            self.reset();
            picture.reset();
        });
    });
}

void TVPictureView::_displayImage(const gfx::Image::Ptr& picture) {
    imageView_->setImage(picture);
    auto above = superview();
    if (!above) return;
    if (picture)
        above->bringSubviewToFront(sharedSelf<TVPictureView>());
    else
        above->sendSubviewToBack(sharedSelf<TVPictureView>());
}

void TVPictureView::hideImage(const fnd::Notification&) {
    // A fetch still under way must not bring the page back.
    ++lastRequest_;
    if (auto above = superview()) above->sendSubviewToBack(sharedSelf<TVPictureView>());
}
