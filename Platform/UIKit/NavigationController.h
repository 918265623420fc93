#pragma once
// A navigation controller: a stack of view controllers, the top one's view shown under a
// navigation bar (and over a toolbar, hidden by default, showing the top controller's toolbar
// items). Each controller on the stack is a child of this one and has its navigation item on the
// bar, in the same order.
//
// Changes of the top controller, animated or not, go in this order:
//   delegate will-show (new top), old top will-disappear, new top will-appear,
//   [the new view slides in from the right on a push, the old one out to the right on a pop],
//   old top did-disappear, new top did-appear, delegate did-show (new top).
// These calls are made only while this controller's view is on screen; a controller that became
// the top while it was not is announced (will show, will appear, did appear, did show) when this
// controller appears. A change asked for while an animated one runs first brings that one to its
// end at once, so the stack and the calls stay in step.
//
// The back button of the bar pops the top controller (when the bar asks this controller, as its
// delegate, whether to pop the top item).
//
// Main thread only.

#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <vector>

namespace ui {

class NavigationController;

// Every operation is optional.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(NavigationController& nav,
                                                            const std::shared_ptr<ViewController>& controller,
                                                            bool animated) {
        (void)nav, (void)controller, (void)animated;
    }
    virtual void navigationControllerDidShowViewController(NavigationController& nav,
                                                           const std::shared_ptr<ViewController>& controller,
                                                           bool animated) {
        (void)nav, (void)controller, (void)animated;
    }
};

class NavigationController : public ViewController, public NavigationBarDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<NavigationController>;
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    static constexpr double kTransitionDuration = 0.35;

    NavigationController();
    ~NavigationController() override;
    // A stack of one. (A factory: the root becomes a child, which needs this controller owned.)
    static Ptr withRootViewController(const std::shared_ptr<ViewController>& root);

    const Controllers& viewControllers() const { return controllers_; }
    void setViewControllers(Controllers controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents modally.
    std::shared_ptr<ViewController> visibleViewController() const;

    // Pushes a controller that is not on the stack yet.
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped controller; none when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The popped controllers, bottom first.
    Controllers popToRootViewControllerAnimated(bool animated);
    Controllers popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);

    const NavigationBar::Ptr& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const Toolbar::Ptr& toolbar() const { return toolbar_; }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { delegate_ = delegate; }

    // The top controller's popover size with the visible bars' heights added, unless a size of
    // its own was set.
    Size contentSizeForViewInPopover() const override;

    // Whether a change of the top controller is running.
    bool isTransitioning() const { return transitioning_; }

    // internal: a child's toolbar items changed.
    void childToolbarItemsChanged(const ViewController& child, bool animated);

    // NavigationBarDelegate: the back button asks; this controller pops its top controller.
    bool navigationBarShouldPopItem(NavigationBar& bar, const NavigationItem::Ptr& item) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

private:
    enum class Kind { Push, Pop, Replace };
    // Makes `stack` the stack, telling everyone in the order above.
    void transition(Controllers stack, Kind kind, bool animated);
    void finishTransition();
    void layoutChrome();
    Rect contentFrame() const;
    void updateToolbarItems(bool animated);

    Controllers controllers_;
    NavigationBar::Ptr navigationBar_;
    Toolbar::Ptr toolbar_;
    View::Ptr container_; // holds the top controller's view
    bool navigationBarHidden_ = false;
    bool toolbarHidden_ = true;
    bool onScreen_ = false;
    bool transitioning_ = false;
    // Ends the running transition (set while one runs).
    std::function<void()> finishTransition_;
    std::weak_ptr<ViewController> shownTop_; // the top the delegate last heard did-show for
    std::weak_ptr<NavigationControllerDelegate> delegate_;
};

} // namespace ui
