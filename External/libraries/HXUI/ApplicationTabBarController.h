#pragma once
// A tab bar controller that can show a bar of the caller's own in place of the platform's, lower
// the bar by an offset (15: a half-height bar with titles lowered, 50: hidden), also by itself in
// landscape, and remembers the selected tab across launches (user default
// "ApplicationTabBarSelectedIndex"). It is its own delegate; the selected tab decides whether
// the interface turns. Main thread only.

#include "Platform/UIKit/TabBarController.h"

class ApplicationTabBarController : public ui::TabBarController, public ui::TabBarControllerDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<ApplicationTabBarController>;
    static constexpr const char* kSelectedIndexKey = "ApplicationTabBarSelectedIndex";
    static constexpr double kBarHeight = 50;
    static constexpr double kHalfProfileOffset = 15;

    ApplicationTabBarController();
    ~ApplicationTabBarController() override;
    // Made through this, so that it is its own delegate.
    static Ptr make();

    ui::InterfaceOrientation currentOrientation() const { return currentOrientation_; }
    bool autoTabRestore() const { return autoTabRestore_; }
    void setAutoTabRestore(bool on) { autoTabRestore_ = on; }
    // In landscape the offset becomes 0, 50 or 15 for styles 0, 1 and 2.
    int landscapeStyle() const { return landscapeStyle_; }
    void setLandscapeStyle(int style) { landscapeStyle_ = style; }
    const ui::View::Ptr& customTabBarView() const { return customTabBarView_; }
    // Shown in place of the platform's bar, which is hidden; told the selected index through
    // "setSelectedItemIndex:" when its class answers it.
    void setCustomTabBarView(ui::View::Ptr view);

    double tabBarOffset() const { return offset_; }
    void setTabBarOffset(double offset, bool animated);
    void tabBarHalfProfile(bool on, bool animated) { setTabBarOffset(on ? kHalfProfileOffset : 0, animated); }
    void tabBarHidden(bool hidden, bool animated) { setTabBarOffset(hidden ? kBarHeight : 0, animated); }

    // With autoTabRestore, the remembered tab is selected (the first when none is).
    void setViewControllers(Controllers controllers, bool animated = false);
    // Also remembers the tab.
    void setSelectedIndex(int index);

    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    bool shouldAutorotate() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

protected:
    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void applyOffset();

    ui::InterfaceOrientation currentOrientation_ = ui::InterfaceOrientation::Portrait;
    bool autoTabRestore_ = true;
    int landscapeStyle_ = 0;
    ui::View::Ptr customTabBarView_;
    double offset_ = 0;
};
