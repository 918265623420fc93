#pragma once
// What the vault viewer asks of, and tells, the screen that owns it. The calls without a body are
// required; the others may be left out. A delegate that does not answer viewerCanShareFile gets
// no share button.

#include <memory>

class File;
class QNViewerViewController;
namespace ui {
class BarButtonItem;
}

class QNViewerViewControllerDelegate {
public:
    virtual ~QNViewerViewControllerDelegate() = default;
    // The play symbol over a video was tapped.
    virtual void viewerShouldPlayVideo(const std::shared_ptr<File>& file) = 0;
    // Whether the share button is offered for the item (asked at every rebuild of the buttons).
    virtual bool viewerCanShareFile(const std::shared_ptr<File>& file) {
        (void)file;
        return false;
    }
    // Whether delete is offered for the item.
    virtual bool viewerCanDeleteFile(const std::shared_ptr<File>& file) = 0;
    // The viewer took the item out of its own list; deleting it from the vault is the owner's.
    virtual void viewerDidDeleteFile(const std::shared_ptr<File>& file) = 0;
    // Close the viewer (the close button, or the last item was deleted).
    virtual void viewerShouldClose() = 0;
    virtual void viewerChangedPhotoIndex() {}
    virtual void viewerScrubberFinished() {}
    // Never sent; kept for owners that implement it.
    virtual void viewerDidTapToolbarButton() {}
    virtual void viewerControlsHidden() {}
    virtual void viewerControlsShown() {}
    // Share the current item from the button.
    virtual void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) = 0;
};
