#pragma once
// A browsing screen's hand-over to the viewer and the player: it opens a picture in the viewer
// inside the photo modal (one at a time), a video in the player, and is the delegate of both the
// viewer and the photo modal while they show. What the viewer asks that a kind of screen answers
// (sharing, deleting, the share button) it asks the screen (MediaViewController's viewer hooks);
// the photo modal's close and the player's chrome it handles itself.
//
// The screen owns the part. The viewer and the modal hold it through a pointer that shares the
// screen's ownership, so a call from either finds the screen alive, as when the screen was their
// delegate itself.
//
// Main thread only.

#include "Classes/Browsing/MediaScreenPart.h"
#include "Classes/Viewer/QNPhotoModalViewControllerDelegate.h"
#include "Classes/Viewer/QNViewerViewControllerDelegate.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

class File;
class MediaContentViewController;
class MediaViewController;
namespace ui {
class ViewController;
}

class MediaViewerHandOver final : public MediaScreenPart<MediaViewerHandOver>,
                                  public QNViewerViewControllerDelegate,
                                  public QNPhotoModalViewControllerDelegate {
public:
    using FileList = std::vector<std::shared_ptr<File>>;

    using MediaScreenPart::MediaScreenPart;

    // The item among the screen's items, grown out of the content shown
    // (MediaViewController::showViewer).
    void showViewer(const std::shared_ptr<File>& file);
    // The viewer over `items` at `file`, in a photo modal that grows out of `content`. Nothing when
    // a modal is already open or the item is not on the device (a message says so).
    void presentViewer(const std::shared_ptr<File>& file, const FileList& items,
                       const std::shared_ptr<MediaContentViewController>& content);
    // The screen's videos in the player at `file` (MediaViewController::playVideo).
    void playVideo(const std::shared_ptr<File>& file);
    // What MediaViewController::playVideo does in the base: the item joins the history, the iPad's
    // detail pane is told, the player opens over the photo modal when one is open.
    void presentPlayer(const std::shared_ptr<File>& file);
    // The open photo modal, or null.
    const std::shared_ptr<ui::ViewController>& photoModal() const { return photoModal_; }

    // The viewer: a video tapped plays unless it is not on the device; the rest goes to the screen.
    void viewerShouldPlayVideo(const std::shared_ptr<File>& file) override;
    bool viewerCanShareFile(const std::shared_ptr<File>& file) override;
    bool viewerCanDeleteFile(const std::shared_ptr<File>& file) override;
    void viewerDidDeleteFile(const std::shared_ptr<File>& file) override;
    void viewerShouldClose() override {}
    void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) override;

    // The photo modal: no player chrome while it closes; the movie viewer cleared when closed.
    void photoModalDidShow(QNPhotoModalViewController& modal) override;
    void photoModalWillHide(QNPhotoModalViewController& modal) override;
    void photoModalDidHide(QNPhotoModalViewController& modal) override;
    bool photoModalShouldRotate(QNPhotoModalViewController& modal) override;

private:
    std::shared_ptr<ui::ViewController> photoModal_;
};
