#pragma once
// The second screen's photo page: the photo the viewer shows, fitted on black. It follows the
// viewer's notifications from any sender: a displayed picture is fetched off the main thread and
// brings this page to the front; the viewer closing sends it to the back, under the no-content
// page. Of several fetches under way only the one asked for last is shown, and a picture that
// does not load leaves the no-content page in front.
//
// Main thread, except the fetch on a global queue.

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TVPictureView : public ui::View {
    FND_OBJECT()
public:
    explicit TVPictureView(gfx::Rect frame = {});
    ~TVPictureView() override;

    // "kPictureDisplayedNotification": its object is the viewer.
    void displayImage(const fnd::Notification& notification);
    // Shows the picture and brings the page to the front; none sends it to the back.
    void _displayImage(const gfx::Image::Ptr& picture);
    // "kViewerCloserNotification".
    void hideImage(const fnd::Notification& notification);

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    // Fetches started and not yet shown or dropped.
    int fetchesInFlight() const { return inFlight_->load(); }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::uint64_t lastRequest_ = 0;
    std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
};
