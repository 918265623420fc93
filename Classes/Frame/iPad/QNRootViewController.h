#pragma once
// The root of the iPad frame: the side bar (child 0) and the detail pane (child 1), placed by the
// interface orientation with fixed sizes for the 1024 x 768 screen. In landscape the side bar
// stands at the left and the detail pane beside it, or over it at full width (the side-bar
// button, or a sideways drag on the breadcrumb bar); in portrait the detail pane fills the width
// and the side bar slides in over it, closed by a tap outside. Every change of the detail pane's
// width is announced before it starts and after it ends.
//
// Main thread only.

#include "Classes/Frame/iPad/QNRootView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class iPadDetailViewController;

inline constexpr const char* kUIResizeStart = "kUIResizeStart";
inline constexpr const char* kUIResizeEnd = "kUIResizeEnd";

class QNRootViewController : public ui::ViewController, public ui::GestureRecognizerDelegate, public QNRootViewDelegate {
    FND_OBJECT()
public:
    // The fixed geometry: the status bar's 20 points taken off 768 and 1024.
    static constexpr double kTop = 20;
    static constexpr double kLandscapeHeight = 748;
    static constexpr double kPortraitHeight = 1004;
    static constexpr double kLandscapeSideBarWidth = 285;
    static constexpr double kPortraitSideBarWidth = 245;
    static constexpr double kOverlayWidth = 285;
    static constexpr double kLandscapeWidth = 1024;
    static constexpr double kPortraitWidth = 768;
    static constexpr double kResizeDuration = 0.25;
    static constexpr double kOverlayInDuration = 0.35;
    static constexpr double kOverlayOutDuration = 0.25;
    // Drags: where the pane snaps to full width, where damping starts, how a nudge is scaled.
    static constexpr double kLandscapeSnapX = 150;
    static constexpr double kPortraitSnapX = 125;
    static constexpr double kDampingStartX = 400;
    static constexpr double kDampingPerPoint = 0.05;
    static constexpr double kNudgeFactor = 0.2;
    static constexpr double kPortraitMinimumWidth = 483;

    QNRootViewController();
    ~QNRootViewController() override;

    // Removes the current children, then adds these (side bar, detail pane) at the view's size;
    // none only removes them.
    void setViewControllers(const std::vector<ui::ViewController::Ptr>& controllers);
    std::vector<ui::ViewController::Ptr> viewControllers() const { return childViewControllers(); }
    ui::ViewController::Ptr detailViewController() const;
    bool animate() const { return animate_; }
    void setAnimate(bool animate) { animate_ = animate; }

    void updateLayout(ui::InterfaceOrientation orientation, bool forced);
    void actionSidebarButton();
    void showMasterPopover();
    void hideMasterPopover(bool animated);
    void dismissMasterPopoverButtonAction() { hideMasterPopover(true); }
    void rootViewLayoutSubviews() override;

    // The steps of a resize.
    void startMovingDetail();
    double moveDetail(double delta);
    void updateFlags();
    void finishedMovingDetail();
    void layoutSidebarAnimated(bool animated);
    bool detailTouchBegan(gfx::Point translation);
    bool detailTouchMoved(gfx::Point translation);
    bool detailTouchEnded(gfx::Point translation);
    void gesturePan(fnd::Object* recognizer);
    void UIThemeChanged() { hasAnimatedIn_ = false; }
    void applicationDidBecomeActive();

    // GestureRecognizerDelegate
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskAll; }

    bool detailFullscreen() const { return detailFullscreen_; }
    bool detailFullscreenPortrait() const { return detailFullscreenPortrait_; }
    bool showingMasterPopover() const { return showingMasterPopover_; }
    bool isMovingDetail() const { return isMovingDetail_; }
    bool isNudgeResize() const { return isNudgeResize_; }
    bool hasAnimatedIn() const { return hasAnimatedIn_; }
    const std::shared_ptr<ui::Button>& dismissMasterPopoverButton() const { return dismissMasterPopoverButton_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panRecognizer() const { return pan_; }
    std::shared_ptr<QNRootView> rootView() const { return rootView_; }

protected:
    void loadView() override;

private:
    ui::ViewController::Ptr masterViewController() const;
    std::shared_ptr<iPadDetailViewController> detailPane() const;
    static ui::InterfaceOrientation currentOrientation();
    void observe();

    std::shared_ptr<QNRootView> rootView_;
    int lastLayoutOrientation_ = -1;
    bool hasAnimatedIn_ = false;
    bool animate_ = true;
    bool showingMasterPopover_ = false;
    std::shared_ptr<ui::Button> dismissMasterPopoverButton_;
    gfx::Point lastDetailTouchPoint_;
    bool isMovingDetail_ = false;
    bool detailFullscreen_ = false;
    bool detailFullscreenPortrait_ = true;
    bool inRotate_ = false;
    bool allowResizeInPortrait_ = false;
    bool isNudgeResize_ = false;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
};
