#pragma once
// The calls the screen that opens the full-screen viewer answers. Every call is required. The
// viewer only keeps its delegate so far; none of these is sent by it yet.

#include <memory>

class File;
class QNViewerViewController;
namespace ui {
class BarButtonItem;
}

class QNViewerViewControllerDelegate {
public:
    virtual ~QNViewerViewControllerDelegate() = default;
    virtual void viewerShouldPlayVideo(const std::shared_ptr<File>& file) = 0;
    virtual bool viewerCanShareFile(const std::shared_ptr<File>& file) = 0;
    // Whether delete is offered for the item.
    virtual bool viewerCanDeleteFile(const std::shared_ptr<File>& file) = 0;
    // The viewer took the item out of its own list (the disk is untouched).
    virtual void viewerDidDeleteFile(const std::shared_ptr<File>& file) = 0;
    virtual void viewerShouldClose() = 0;
    virtual void viewerChangedPhotoIndex() = 0;
    virtual void viewerScrubberFinished() = 0;
    virtual void viewerDidTapToolbarButton() = 0;
    virtual void viewerControlsHidden() = 0;
    virtual void viewerControlsShown() = 0;
    virtual void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) = 0;
};
