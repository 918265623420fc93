#pragma once
// A view controller: owns a view that it makes on first demand (loadView, then viewDidLoad) and
// sits in the responder chain between its view and the view's superview.
//
// Appearance: each controller goes disappeared → appearing → appeared → disappearing →
// disappeared; beginAppearanceTransition/endAppearanceTransition move it and call
// viewWillAppear/viewDidAppear/viewWillDisappear/viewDidDisappear once per change (a repeated
// begin in the same direction is ignored). The window drives its root controller; presentation
// drives the presented and presenting controllers; containers drive their children. A parent
// that forwards automatically (the default) passes its own changes on to the children whose
// views are in its view, after its own call, and a child's view added to or taken from the
// window of an appeared parent appears or disappears by itself. A parent that does not forward
// calls begin/end on its children itself.
//
// Presentation (present/dismiss): the presenting controller is the top of the receiver's
// containment chain. Full-screen presentation (any presentation on the iPhone) puts the presented
// view over the window's application frame and, once shown, takes the presenting view out of the
// window; page and form sheets (iPad) sit centred over a dimming view and leave the presenting
// controller showing. The calls come in this order:
//   present: presenting viewWillDisappear, presented viewWillAppear, (animation),
//            presented viewDidAppear, presenting viewDidDisappear, completion
//   dismiss: presented viewWillDisappear, presenting viewWillAppear, (animation),
//            presented viewDidDisappear, presenting viewDidAppear, completion
// (sheets leave out the presenting controller's calls). Without animation it all happens within
// the call; with animation the clock runs it and interaction events are ignored meanwhile. A
// second presentation from a controller that is already presenting, or while a transition runs,
// is refused.
//
// Rotation: attemptRotationToDeviceOrientation() turns the key window's interface to the device's
// orientation when the topmost controller allows it (shouldAutorotate and its supported mask, or
// shouldAutorotateToInterfaceOrientation); the controllers hear will rotate, will animate and did
// rotate, forwarded to children unless a parent says otherwise.
//
// Main thread only.

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class BarButtonItem;
class NavigationItem;
class TabBarItem;
class Window;

enum class ModalPresentationStyle { FullScreen = 0, PageSheet = 1, FormSheet = 2, CurrentContext = 3 };
enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

// One bit per InterfaceOrientation (1 << orientation); combine with |.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscape = (1 << 3) | (1 << 4),
    InterfaceOrientationMaskAll = 0x1E,
    InterfaceOrientationMaskAllButUpsideDown = 0x1A,
};

inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

class ViewController : public Responder {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<ViewController>;

    ViewController() = default;
    ~ViewController() override;

    // The view, loaded on first use.
    View::Ptr view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Installs a view (or drops it with null); the view's next responder becomes this controller.
    void setView(const View::Ptr& view);

    std::shared_ptr<Responder> nextResponder() const override;

    // Life-cycle calls; subclasses call the base first.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    // The system no longer unloads views on a memory warning; subclasses free their caches.
    virtual void didReceiveMemoryWarning() {}

    // Appearance (see above).
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // Containment.
    const std::vector<Ptr>& childViewControllers() const { return children_; }
    Ptr parentViewController() const { return parent_.lock(); }
    // Calls willMoveToParentViewController(this) on the child first.
    void addChildViewController(const Ptr& child);
    // Leaves the parent, then calls didMoveToParentViewController(null).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const Ptr& parent) { (void)parent; }
    virtual void didMoveToParentViewController(const Ptr& parent) { (void)parent; }
    virtual bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers() const {
        return true;
    }
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const {
        return automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers();
    }
    virtual bool shouldAutomaticallyForwardRotationMethods() const {
        return automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers();
    }
    // The nearest ancestor (or this) that is a navigation controller.
    Ptr navigationController() const;

    // Presentation.
    void presentViewController(const Ptr& controller, bool animated, std::function<void()> completion = {});
    void presentModalViewController(const Ptr& controller, bool animated) {
        presentViewController(controller, animated);
    }
    // Dismisses what this controller presents, or this controller when something presents it.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
    Ptr presentedViewController() const { return presented_; }
    Ptr modalViewController() const { return presented_; }
    Ptr presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
    // Seconds a presentation or dismissal animates.
    static constexpr double kPresentationDuration = 0.3;

    // Rotation.
    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const;
    // Asked only when it is overridden; the mask decides otherwise.
    virtual std::optional<bool> shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const {
        (void)o;
        return std::nullopt;
    }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation o, double duration) {
        (void)o, (void)duration;
    }
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation o, double duration) {
        (void)o, (void)duration;
    }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) { (void)from; }
    // Whether this controller would turn to the orientation.
    bool allowsInterfaceOrientation(InterfaceOrientation o) const;
    // Turns the key window's interface to the device orientation when allowed; true when it turned.
    static bool attemptRotationToDeviceOrientation();
    // Turns this controller (and its children and presented controllers) with the callbacks.
    void rotateToInterfaceOrientation(InterfaceOrientation o, double duration);

    // Plain properties.
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    // Called after each change of the title; the returned token removes the observer.
    int addTitleObserver(std::function<void(ViewController&)> observer);
    void removeTitleObserver(int token);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    void setEditing(bool editing) { setEditing(editing, false); }
    // The size this controller's content asks for in a popover (320 x 1100 until one is set); a
    // navigation controller answers for the controller it shows, bars included.
    virtual Size contentSizeForViewInPopover() const { return popoverSize_; }
    void setContentSizeForViewInPopover(Size s) {
        popoverSize_ = s;
        popoverSizeSet_ = true;
    }
    bool isModalInPopover() const { return modalInPopover_; }
    void setModalInPopover(bool on) { modalInPopover_ = on; }
    bool wantsFullScreenLayout() const { return fullScreenLayout_; }
    void setWantsFullScreenLayout(bool on) { fullScreenLayout_ = on; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool on) { hidesBottomBar_ = on; }
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    // A navigation controller showing this controller shows the new items in its toolbar.
    virtual void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // What a navigation bar shows for this controller; made on first use with the title, which it
    // follows.
    std::shared_ptr<NavigationItem> navigationItem();
    // What a tab bar shows for this controller; made on first use with the title, which it
    // follows.
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

    // The frame a full-screen view takes in its window for an orientation (status bar and
    // full-screen layout taken into account), and the transform that turns it.
    static Rect fullScreenFrame(const Window& window, InterfaceOrientation o, bool wantsFullScreenLayout);
    static gfx::AffineTransform rotationTransform(InterfaceOrientation o);

protected:
    // Makes the view; the base makes a plain view of the main screen's application frame.
    virtual void loadView();
    bool hasOwnContentSizeForViewInPopover() const { return popoverSizeSet_; }

private:
    friend class View;
    friend class Window;

    void setAppearance(bool appearing, bool animated);
    void forwardToChildren(const std::function<void(ViewController&)>& call) const;
    bool childShowing(const ViewController& child) const;
    // The view's window moves (called by views for controllers whose parent forwards).
    void viewWillMoveToWindow(bool toWindow);
    void viewDidMoveToWindow();
    Ptr presentationRoot();
    void placePresentedView(const Ptr& controller, Window& window);
    void finishPresentation(const Ptr& controller, bool animated, bool sheet,
                            std::function<void()> completion);
    void finishDismissal(const Ptr& controller, bool animated, bool sheet, std::function<void()> completion);

    View::Ptr view_;
    bool loading_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    std::vector<Ptr> children_;
    std::weak_ptr<ViewController> parent_;
    Ptr presented_;
    std::weak_ptr<ViewController> presenting_;
    View::Ptr dimmingView_; // behind a sheet this controller presents
    bool presentedAsSheet_ = false;
    // Where this controller's view was before a full-screen presentation took it out.
    std::weak_ptr<View> hiddenSuperview_;
    std::size_t hiddenIndex_ = 0;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool transitioning_ = false;
    bool autoAppearing_ = false; // an appearance started by the view's move to a window
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    std::string title_;
    std::map<int, std::function<void(ViewController&)>> titleObservers_;
    int nextObserver_ = 1;
    bool editing_ = false;
    Size popoverSize_{320, 1100};
    bool popoverSizeSet_ = false;
    bool modalInPopover_ = false;
    bool fullScreenLayout_ = false;
    bool hidesBottomBar_ = false;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
};

} // namespace ui
