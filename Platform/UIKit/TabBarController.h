#pragma once
// A tab bar controller: its children side by side behind a tab bar, one shown at a time. The bar
// holds each child's tab bar item; a tap on one asks the delegate, then shows that child.
// Switching tells the old child it disappears and the new one it appears (while this controller
// is on screen), then the delegate did-select (for taps only).
//
// Main thread only.

#include "Platform/UIKit/TabBar.h"
#include "Platform/UIKit/ViewController.h"

#include <vector>

namespace ui {

class TabBarController;

// Every operation is optional.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool
    tabBarControllerShouldSelectViewController(TabBarController& tabs,
                                               const std::shared_ptr<ViewController>& controller) {
        (void)tabs, (void)controller;
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(TabBarController& tabs,
                                                         const std::shared_ptr<ViewController>& controller) {
        (void)tabs, (void)controller;
    }
};

class TabBarController : public ViewController, public TabBarDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<TabBarController>;
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    TabBarController();
    ~TabBarController() override;

    const Controllers& viewControllers() const { return controllers_; }
    // The selection stays on its controller when it is among the new ones, else the first.
    void setViewControllers(Controllers controllers, bool animated = false);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    // -1 when there are no controllers.
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);

    const TabBar::Ptr& tabBar() const { return tabBar_; }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    // TabBarDelegate
    void tabBarDidSelectItem(TabBar& bar, const TabBarItem::Ptr& item) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

private:
    void select(int index);
    void layoutContent();
    Rect contentFrame() const;

    Controllers controllers_;
    int selectedIndex_ = -1;
    TabBar::Ptr tabBar_;
    View::Ptr container_;
    bool onScreen_ = false;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

} // namespace ui
