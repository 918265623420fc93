#pragma once
// The navigation container of the iPhone frame and of the iPad detail pane. Instead of replacing
// one screen by the next it keeps every pushed screen as a layer (LayerController): a card lying
// on top of the previous one at an x of its own, sliding over the lower layers. It places each
// layer by the geometry in its LayeredNavigationItem, animates pushes and pops, sends the
// appearance notices to the content controllers, owns an optional shared toolbar, reports to a
// delegate, and lets the layers be dragged sideways and snap (one finger, a pan recogniser).
//
// It answers the calls of a navigation controller (push, pop, viewControllers, topViewController,
// toolbar items, navigation bar), so screens written against one work unchanged; they reach the
// container and their item through layeredNavigationController() and layeredNavigationItem()
// (UIViewController+LayeredNavigation.h).
//
// The layer list may be empty (after setViewControllers with no controllers); every call then
// does nothing, and there is no top controller.
//
// Subclasses may override the pushing, popping and appearance hooks; they call the base.
//
// Main thread only.

#include "Classes/LayeredNavigationController/LayerController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationControllerDelegate.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class LayeredNavigationController : public ui::ViewController, public ui::GestureRecognizerDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<LayeredNavigationController>;
    // Receives a new layer's item before the layer is placed, once per layer.
    using Configuration = std::function<void(const LayeredNavigationItem::Ptr& item)>;

    // Seconds of the animations.
    static constexpr double kPushDuration = 0.3;
    static constexpr double kPopDuration = 0.35;
    static constexpr double kToolbarDuration = 0.35;
    static constexpr double kSnapDuration = 0.2;
    // A release faster than this (points per second) expands or compacts whatever the position.
    static constexpr double kFlickVelocity = 100;
    // Width of a layer that is not of maximum width and was given none.
    static constexpr double kDefaultLayerWidth = 400;
    // Dimming of a covered layer at most.
    static constexpr double kMaximumDimming = 0.25;
    // A lower layer keeps this much of the distance by which the layer above has left it.
    static constexpr double kParallax = 0.6;

    // The root layer holds the controller at maximum width, without chrome or shadow, the next
    // layer 64 points right of it; the configuration may change that. The container needs its
    // shared_ptr before the root joins it, so it is made here.
    static Ptr make(const ui::ViewController::Ptr& root, const Configuration& configuration,
                    const std::shared_ptr<LayeredNavigationControllerDelegate>& delegate);
    static Ptr make(const ui::ViewController::Ptr& root) { return make(root, {}, nullptr); }
    // Subclasses: construct, then call initWithRootViewController once owned by a shared_ptr.
    LayeredNavigationController();
    ~LayeredNavigationController() override;
    void initWithRootViewController(const ui::ViewController::Ptr& root, const Configuration& configuration,
                                    const std::shared_ptr<LayeredNavigationControllerDelegate>& delegate);

    // Pushing. The content goes in front of the anchor's layer (everything above the anchor is
    // popped first); without an anchor, or one not in the stack, it goes in front of the root.
    virtual void pushViewController(const ui::ViewController::Ptr& controller,
                                    const ui::ViewController::Ptr& anchor, bool maximumWidth, bool animated,
                                    const Configuration& configuration);
    // With the default configuration: the new layer's next layer rests on it (distance 0).
    void pushViewController(const ui::ViewController::Ptr& controller, const ui::ViewController::Ptr& anchor,
                            bool maximumWidth, bool animated);
    // In front of the top.
    void pushViewController(const ui::ViewController::Ptr& controller, bool animated, bool maximumWidth,
                            const Configuration& configuration);
    // In front of the top, at maximum width, with the default configuration.
    void pushViewController(const ui::ViewController::Ptr& controller, bool animated);

    // Popping; none of these ever removes the last layer.
    virtual void popViewControllerAnimated(bool animated);
    // Pops until the top layer holds the controller (or is it), or one layer is left.
    virtual void popToViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated);
    void popToRootViewControllerAnimated(bool animated);
    // Drops the first layer from the list only; needs at least two layers.
    void removeRootViewController();

    // Contents.
    std::vector<ui::ViewController::Ptr> viewControllers() const;
    // Replaces the whole stack without animation; one will-show notice, for the new top.
    virtual void setViewControllers(const std::vector<ui::ViewController::Ptr>& controllers);
    ui::ViewController::Ptr topViewController() const;
    ui::ViewController::Ptr topLayerViewController() const { return topViewController(); }
    ui::ViewController::Ptr visibleViewController() const { return topViewController(); }
    const std::vector<LayerController::Ptr>& layeredViewControllers() const { return layeredViewControllers_; }
    void setLayeredViewControllers(std::vector<LayerController::Ptr> layers) {
        layeredViewControllers_ = std::move(layers);
    }
    // The layer whose content the controller is, or none.
    LayerController::Ptr layerControllerOf(const ui::ViewController::Ptr& controller) const;

    // Bars.
    // With every layer having its own toolbar, the top layer's; else the shared one (none until
    // first shown or given items).
    std::shared_ptr<ui::Toolbar> toolbar() const;
    bool toolbarHidden() const { return toolbarHidden_; }
    void setToolbarItems(std::vector<ui::BarButtonItem::Ptr> items, bool animated = false) override;
    void setToolbarHidden(bool hidden) { setToolbarHidden(hidden, false); }
    void setToolbarHidden(bool hidden, bool animated);
    // The shared toolbar at the bottom edge (ten points below it while hidden).
    void layoutToolbar();
    // Moves the shared toolbar with a layer whose item asks for it.
    void layoutToolbarFixedToController(const LayerController::Ptr& layer);
    std::shared_ptr<ui::NavigationBar> navigationBar() const;
    void setNavigationBarHidden(bool hidden, bool animated);
    void setNavigationBarHidden(bool hidden);

    // State.
    std::shared_ptr<LayeredNavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<LayeredNavigationControllerDelegate>& d) { delegate_ = d; }
    bool userInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on);
    bool dropLayersWhenPulledRight() const { return dropLayersWhenPulledRight_; }
    void setDropLayersWhenPulledRight(bool on) { dropLayersWhenPulledRight_ = on; }
    bool allowLeftDrag() const { return allowLeftDrag_; }
    void setAllowLeftDrag(bool on) { allowLeftDrag_ = on; }
    bool animatingIn() const { return animatingIn_; }
    bool forwardAppearanceMethods() const { return forwardAppearanceMethods_; }
    // 0: one toolbar shared by all layers; 1: every layer has its own.
    int toolbarPosition() const { return toolbarPosition_; }
    void setToolbarPosition(int position) { toolbarPosition_ = position; }
    // Added to the status bar's height where a layer places its bar.
    double navBarYOffset() const { return navBarYOffset_; }
    void setNavBarYOffset(double offset) { navBarYOffset_ = offset; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGR() const { return panGR_; }
    const ui::View::Ptr& firstTouchedView() const { return firstTouchedView_; }
    const ui::ViewController::Ptr& firstTouchedController() const { return firstTouchedController_; }
    const LayerController::Ptr& outOfBoundsViewController() const { return outOfBoundsViewController_; }
    const ui::View::Ptr& dropNotificationView() const { return dropNotificationView_; }

    // Top layer always on screen; with `revealing`, the one under it too; layers under a
    // full-width layer at x 0 off screen.
    void updateViewControllerHiddenStates(bool revealing);
    void doLayout();

    // Dragging and snapping.
    void attachGestureRecognizer();
    void detachGestureRecognizer();
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    virtual void handleGesture(ui::PanGestureRecognizer* recognizer);
    // One drag step of x points.
    void moveViewControllersXTranslation(double x);
    // Moves a layer by t; bounded moves never go left of its resting place. True when an
    // unbounded move reached or passed the resting place (out of bounds).
    static bool viewControllerXTranslation(const LayerController::Ptr& layer, double t, bool bounded);
    bool areViewControllersMaximallyCompressed() const;
    bool isControllerSnappedFarRight(const LayerController::Ptr& layer) const;
    void moveToSnappingPointsWithGestureRecognizer(ui::PanGestureRecognizer& recognizer);
    // 0 the nearer snapping point, 1 compact, 2 expand.
    void viewControllersToSnappingPointsMethod(int method);
    // Slides the layer left under the layer above it and dims it.
    void offsetController(const LayerController::Ptr& layer, const LayerController::Ptr& parent);
    void resetOffsetForController(const LayerController::Ptr& layer);
    static void viewControllerToInitialPosition(const LayerController::Ptr& layer);
    bool layersInDropZone() const;
    void showDropNotification();
    void hideDropNotification();

    // Orientation.
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskAll; }
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override {
        return true;
    }
    static gfx::Rect getScreenBoundsForOrientation(ui::InterfaceOrientation orientation);
    static gfx::Rect getScreenBoundsForCurrentOrientation();

    // Life cycle.
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillUnload() override;
    void viewDidUnload() override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    // The container sends the notices to the content controllers itself.
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    // Rotation goes to the top content only, from the container.
    bool shouldAutomaticallyForwardRotationMethods() const override { return false; }

    // An appearance notice to a controller and on down to each of its children.
    enum class Notice { WillAppear, DidAppear, WillDisappear, DidDisappear };
    static void sendNotice(const ui::ViewController::Ptr& controller, Notice notice, bool animated);

protected:
    void loadView() override;

private:
    double savePlaceWanted(double wanted);
    void finishPush(const LayerController::Ptr& layer, const LayerController::Ptr& anchor, bool animated);
    void finishPop(const LayerController::Ptr& removed, const LayerController::Ptr& top, bool animated);
    void finishDrag(bool mayPop);
    void updateDropLabel();
    std::shared_ptr<ui::Toolbar> sharedToolbar();
    double containerWidth() const;
    LayerController::Ptr topLayer() const;
    // The layer at an index from the top (0 the top); none past the root.
    LayerController::Ptr layerFromTop(std::size_t index) const;

    ui::View::Ptr firstTouchedView_;
    std::shared_ptr<ui::PanGestureRecognizer> panGR_;
    std::vector<LayerController::Ptr> layeredViewControllers_;
    std::weak_ptr<LayeredNavigationControllerDelegate> delegate_;
    bool userInteractionEnabled_ = true;
    bool dropLayersWhenPulledRight_ = false;
    std::shared_ptr<ui::Toolbar> toolbar_;
    bool toolbarHidden_ = false;
    bool animatingIn_ = false;
    bool allowLeftDrag_ = false;
    bool forwardAppearanceMethods_ = false;
    bool doneFirstLayout_ = false;
    bool disableDelegateMethods_ = false;
    LayerController::Ptr outOfBoundsViewController_;
    ui::View::Ptr dropNotificationView_;
    int toolbarPosition_ = 0;
    ui::ViewController::Ptr firstTouchedController_;
    double navBarYOffset_ = 0;
    // The two content controllers a drag told of appearing and disappearing, so a drag that does
    // not pop can take the notices back.
    ui::ViewController::Ptr dragDisappearing_;
    ui::ViewController::Ptr dragAppearing_;
};
