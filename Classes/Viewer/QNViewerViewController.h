#pragma once
// The vault's full-screen viewer as far as it goes here: the slide show over a folder's items,
// opened on one of them, with the item shown. It keeps the delegate the opening screen sets but
// sends it nothing yet; paging, deleting, sharing and playing are the slide show's or the opening
// screen's own.
//
// Main thread only.

#include "Classes/Viewer/ImageSlideShowViewController.h"
#include "Classes/Viewer/QNViewerViewControllerDelegate.h"

#include <memory>
#include <vector>

// Posted by the viewer: a picture shows (object: the viewer), the modal viewer went away (no
// object), the last item was deleted (object: the viewer), and the embedded viewer is about to
// switch to or from full screen (object: the viewer).
inline constexpr const char* kPictureDisplayedNotification = "kPictureDisplayedNotification";
inline constexpr const char* kViewerCloserNotification = "kViewerCloserNotification";
inline constexpr const char* kQNViewerDeletedLastItemNotification = "kQNViewerDeletedLastItemNotification";
inline constexpr const char* kQNViewerWillEnterFullScreenNotification = "kQNViewerWillEnterFullScreenNotification";
inline constexpr const char* kQNViewerWillLeaveFullScreenNotification = "kQNViewerWillLeaveFullScreenNotification";

class QNViewerViewController : public ImageSlideShowViewController {
    FND_OBJECT()
public:
    QNViewerViewController();
    ~QNViewerViewController() override;

    std::shared_ptr<QNViewerViewControllerDelegate> qnViewerDelegate() const { return delegate_.lock(); }
    void setQNViewerDelegate(std::weak_ptr<QNViewerViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool isModalViewer() const { return isModalViewer_; }
    void setIsModalViewer(bool modal) { isModalViewer_ = modal; }
    // The item shown: the folder's item at the current index, else none.
    std::shared_ptr<File> currentFile() const;

    // What the photo modal and the movie coordinator use of the viewer.
    // The photo modal flies the viewer in or out.
    bool isTransitioning() const { return isTransitioning_; }
    void setIsTransitioning(bool on) { isTransitioning_ = on; }
    // The bars are shown.
    bool isUIVisible() const { return !isFullScreen(); }
    // Alpha 0 / 1 for the toolbar, the file bar and, in the modal viewer, the navigation bar.
    void hideToolbars();
    void showToolbars();
    // The play symbol over a video's picture fades out.
    void hideOverlays() {}
    // The download progress bar, laid under the toolbar; none until the viewer makes one.
    const ui::View::Ptr& loadingProgressBar() const { return loadingProgressBar_; }
    // The width the bar's own items take: what is left is the movie controls'.
    double headerItemsWidth() const;
    const std::vector<std::shared_ptr<ui::BarButtonItem>>& additionalToolbarItemsCenter() const {
        return additionalToolbarItemsCenter_;
    }
    void setAdditionalToolbarItemsCenter(std::vector<std::shared_ptr<ui::BarButtonItem>> items) {
        additionalToolbarItemsCenter_ = std::move(items);
    }
    bool disableHideControlsOnSlide() const { return disableHideControlsOnSlide_; }
    void setDisableHideControlsOnSlide(bool on) { disableHideControlsOnSlide_ = on; }
    // Rebuilds the bar's items (the additional centre items among them).
    void setToolbarItemsAnimated(bool animated);

private:
    std::weak_ptr<QNViewerViewControllerDelegate> delegate_;
    bool isModalViewer_ = false;
    bool isTransitioning_ = false;
    ui::View::Ptr loadingProgressBar_;
    std::vector<std::shared_ptr<ui::BarButtonItem>> additionalToolbarItemsCenter_;
    bool disableHideControlsOnSlide_ = false;
};
