#pragma once
// The transparent modal around the viewer: the viewer grows out of the tapped item's cell to full
// screen, and hide() fades it out again, telling the delegate each step. Taking the modal off
// the screen it was shown over is the delegate's, once it hears photoModalDidHide.
//
// Main thread only.

#include "Classes/Viewer/QNPhotoModalViewControllerDelegate.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class File;
class MediaContentViewController;

class QNPhotoModalViewController : public ui::ViewController {
    FND_OBJECT()
public:
    static constexpr double kShowDuration = 0.3;

    explicit QNPhotoModalViewController(std::shared_ptr<QNViewerViewController> viewer);
    ~QNPhotoModalViewController() override;

    const std::shared_ptr<QNViewerViewController>& slideShowViewController() const { return viewer_; }
    const std::optional<std::string>& parentTitle() const { return parentTitle_; }
    void setParentTitle(std::optional<std::string> title) { parentTitle_ = std::move(title); }
    std::shared_ptr<QNPhotoModalViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QNPhotoModalViewControllerDelegate> d) { delegate_ = std::move(d); }

    // Grows the item's cell to full screen, then shows the viewer.
    void showFromContentViewController(const std::shared_ptr<MediaContentViewController>& content,
                                       const std::shared_ptr<File>& file);
    // Fades the viewer out and takes it off this modal; the delegate then removes the modal.
    void hide();
    bool isShowing() const { return showing_; }

    bool shouldAutorotate() const override;

protected:
    void loadView() override;

private:
    std::shared_ptr<QNViewerViewController> viewer_;
    std::optional<std::string> parentTitle_;
    std::weak_ptr<QNPhotoModalViewControllerDelegate> delegate_;
    bool showing_ = false;
};
