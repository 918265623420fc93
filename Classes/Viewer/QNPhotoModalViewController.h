#pragma once
// The viewer over a folder screen as a see-through modal layer: the tapped thumbnail flies out of
// its grid or list cell and grows to full screen, and closing flies the current photo back into
// its cell (with no cell to fly to, the photo shrinks at the centre of the screen and fades).
// Closing is the back button, the viewer deleting its last item, or a two-finger pinch that makes
// the photo smaller while it is not zoomed in: the photo follows the fingers (moved, turned and
// scaled), the chrome fades with the pinch, and letting go below scale 1 closes the modal, at 1 or
// more springs it back. The modal owns the navigation bar and toolbar the viewer uses, and a
// brightness tray while it is on screen.
//
// The delegate (the folder screen) hears every step and takes the modal off the screen once it
// hears photoModalDidHide. Main thread only.

#include "Classes/Viewer/QNPhotoModalViewControllerDelegate.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/PinchGestureRecognizer.h"
#include "Platform/UIKit/RotationGestureRecognizer.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class File;
class QNPhotoModalContent;
class SystemTray;

class QNPhotoModalViewController : public ui::ViewController,
                                   public ui::NavigationBarDelegate,
                                   public ui::GestureRecognizerDelegate {
    FND_OBJECT()
public:
    static constexpr double kShowDuration = 0.3;
    static constexpr double kSpringBackDuration = 0.35;
    static constexpr double kScrollFolderAfter = 0.2;

    explicit QNPhotoModalViewController(std::shared_ptr<QNViewerViewController> viewer);
    ~QNPhotoModalViewController() override;

    const std::shared_ptr<QNViewerViewController>& slideShowViewController() const { return slideShowViewController_; }
    const std::optional<std::string>& parentTitle() const { return parentTitle_; }
    void setParentTitle(std::optional<std::string> title) { parentTitle_ = std::move(title); }
    std::shared_ptr<QNPhotoModalViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QNPhotoModalViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<QNPhotoModalContent>& contentViewController() const { return contentViewController_; }

    // The opening: the file's thumbnail flies out of its cell to full screen.
    void showFromContentViewController(const std::shared_ptr<QNPhotoModalContent>& content,
                                       const std::shared_ptr<File>& file);
    // Scrolls the folder to the current photo, then closes.
    void actionDone();
    // Flies the current photo back into its cell; the delegate then removes the modal.
    void hide();

    void gesturePinch(ui::PinchGestureRecognizer* recognizer);
    void gestureRotate(ui::RotationGestureRecognizer* recognizer);
    void updateChromeAlpha(double alpha);
    void scrollContentToCurrentImage();

    // The cell of a file: its thumbnail view, picture and rectangle in this modal's view (the zero
    // rectangle without a thumbnail).
    ui::View::Ptr getThumbnailViewForCell(const ui::View::Ptr& cell) const;
    gfx::Image::Ptr getImageForCell(const ui::View::Ptr& cell) const;
    gfx::Rect getThumbnailRectForCell(const ui::View::Ptr& cell);
    std::shared_ptr<File> getCurrentFile() const;

    bool inGesture() const { return inGesture_; }
    bool animatedClose() const { return animatedClose_; }
    gfx::Rect thumbnailTargetRect() const { return thumbnailTargetRect_; }
    const ui::View::Ptr& thumbImageView() const { return thumbImageView_; }
    const ui::View::Ptr& targetThumbView() const { return targetThumbView_; }
    const std::shared_ptr<ui::NavigationBar>& navigationBar() const { return navigationBar_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::PinchGestureRecognizer>& pinchGesture() const { return pinchGesture_; }
    const std::shared_ptr<ui::RotationGestureRecognizer>& rotateGesture() const { return rotateGesture_; }
    const std::shared_ptr<SystemTray>& systemTray() const { return systemTray_; }
    ui::View::Ptr backgroundView() const { return backgroundView_.lock(); }

    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskAll; }
    bool shouldAutorotate() const override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // NavigationBarDelegate: the back item closes the modal instead of popping.
    bool navigationBarShouldPopItem(ui::NavigationBar& bar, const ui::NavigationItem::Ptr& item) override;
    // GestureRecognizerDelegate: pinch and rotation run together and beside the viewer's gestures.
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

protected:
    void loadView() override;

private:
    void setupNavigationController();
    void animateOpen();
    void setupClose();
    void animateClose();
    void startPinchOutGesture();
    void updateThumbForGestures();
    void finishPinch();
    void showControls();
    void resumeControls();
    void slideShowChangedIndex();

    bool inGesture_ = false;
    gfx::Rect thumbnailTargetRect_;
    gfx::Point startPinchCenterPoint_;
    bool zoomDisabledStateOnPinch_ = false;
    bool animatedClose_ = false;
    // No cell to fly back to: the photo shrinks at the centre and fades.
    bool closeWithoutCell_ = false;
    std::shared_ptr<ui::PinchGestureRecognizer> pinchGesture_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<QNViewerViewController> slideShowViewController_;
    ui::View::Ptr supplemenaryHeaderView_;
    ui::View::Ptr loadingProgressBar_;
    std::weak_ptr<QNPhotoModalViewControllerDelegate> delegate_;
    std::shared_ptr<ui::RotationGestureRecognizer> rotateGesture_;
    std::shared_ptr<ui::NavigationBar> navigationBar_;
    std::shared_ptr<SystemTray> systemTray_;
    // The flying picture: a copy of the thumbnail while opening, the viewer's current page while
    // pinching or closing.
    ui::View::Ptr thumbImageView_;
    ui::View::Ptr targetThumbView_;
    std::optional<std::string> parentTitle_;
    std::shared_ptr<QNPhotoModalContent> contentViewController_;
    std::weak_ptr<ui::View> backgroundView_;
    std::shared_ptr<fnd::Timer> scrollTimer_;
};
