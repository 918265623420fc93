// The tab bar controller of the toolkit: the bar lowered by an offset (full, half profile,
// hidden), also by itself in landscape, a bar of the caller's own in place of the platform's,
// and the selected tab remembered across launches.

#include "External/libraries/HXUI/ApplicationTabBarController.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/Window.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using ui::Rect;

// A bar of the caller's own that hears which tab is selected.
class OwnBar : public ui::View {
    FND_OBJECT()
public:
    OwnBar() : ui::View(Rect(0, 0, 320, 60)) {}
    void setSelectedItemIndex(int index) { selected = index; }
    int selected = -1;
};

} // namespace

FND_DEFINE_CLASS(OwnBar, "ApplicationTabBarTestOwnBar", ui::View, c) {
    c.setter("setSelectedItemIndex:", &OwnBar::setSelectedItemIndex);
}

namespace {

class ApplicationTabBarControllerTest : public testsupport::InterfaceTest {
protected:
    static ApplicationTabBarController::Controllers tabs(int count) {
        ApplicationTabBarController::Controllers out;
        for (int i = 0; i < count; ++i) {
            auto tab = std::make_shared<ui::ViewController>();
            tab->setTitle("Tab " + std::to_string(i));
            out.push_back(tab);
        }
        return out;
    }
    ApplicationTabBarController::Ptr launch(int count = 3) {
        window = makeWindow();
        auto controller = ApplicationTabBarController::make();
        controller->setViewControllers(tabs(count), false);
        window->setRootViewController(controller);
        window->layoutIfNeeded();
        return controller;
    }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ApplicationTabBarControllerTest, OffsetsLowerTheBarAndGrowTheContent) {
    auto controller = launch();
    const Rect V = controller->view()->frame();
    struct Case {
        const char* name;
        std::function<void()> apply;
        double offset;
    };
    const Case cases[] = {
        {"full bar", [&] { controller->setTabBarOffset(0, false); }, 0},
        {"half profile", [&] { controller->tabBarHalfProfile(true, false); }, 15},
        {"hidden", [&] { controller->tabBarHidden(true, false); }, 50},
        {"shown again", [&] { controller->tabBarHidden(false, false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        window->layoutIfNeeded();
        const Rect bar = controller->tabBar()->frame();
        EXPECT_EQ(bar, Rect(bar.x(), V.height() - 50 + c.offset, V.width(), 50 - c.offset));
        for (const auto& item : controller->tabBar()->items())
            EXPECT_EQ(item->titlePositionAdjustment().vertical, c.offset);
        const Rect content = controller->selectedViewController()->view()->superview()->frame();
        EXPECT_EQ(content.height(), V.height() - 50 + c.offset);
        EXPECT_EQ(content.width(), V.width());
    }
    // Animated: the model value at once, the presentation over a second.
    controller->setTabBarOffset(15, true);
    EXPECT_EQ(controller->tabBar()->frame().height(), 35);
}

TEST_F(ApplicationTabBarControllerTest, LandscapeStylesLowerTheBarByThemselves) {
    auto controller = launch();
    struct Case {
        int style;
        double offset;
    };
    for (const Case c : {Case{0, 0}, Case{1, 50}, Case{2, 15}, Case{7, 0}}) {
        SCOPED_TRACE(c.style);
        controller->setTabBarOffset(0, false);
        controller->setLandscapeStyle(c.style);
        controller->willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0.3);
        EXPECT_EQ(controller->tabBarOffset(), c.offset);
        EXPECT_EQ(controller->currentOrientation(), ui::InterfaceOrientation::LandscapeLeft);
        controller->willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0.3);
        EXPECT_EQ(controller->tabBarOffset(), 0);
    }
}

TEST_F(ApplicationTabBarControllerTest, OwnBarReplacesThePlatformsAndHearsTheSelection) {
    auto controller = launch();
    auto bar = std::make_shared<OwnBar>();
    controller->setCustomTabBarView(bar);
    const Rect V = controller->view()->bounds();
    EXPECT_TRUE(controller->tabBar()->isHidden());
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), Rect(0, V.height() - 50, V.width(), 50)) << "along the bottom, 50 high";
    controller->setSelectedIndex(1);
    EXPECT_EQ(bar->selected, 1);
    controller->tabBarHidden(true, false);
    EXPECT_EQ(bar->frame(), Rect(0, V.height(), V.width(), 0));
}

TEST_F(ApplicationTabBarControllerTest, RemembersTheTabAcrossLaunches) {
    auto first = launch();
    EXPECT_EQ(first->selectedIndex(), 0) << "nothing stored: the first tab";
    first->setSelectedIndex(2);
    EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(ApplicationTabBarController::kSelectedIndexKey), 2);
    first.reset();
    testsupport::resetInterface();

    auto second = launch();
    EXPECT_EQ(second->selectedIndex(), 2);

    // Without restoring, the platform's choice stands.
    auto plain = ApplicationTabBarController::make();
    plain->setAutoTabRestore(false);
    plain->setViewControllers(tabs(3), false);
    EXPECT_EQ(plain->selectedIndex(), 0);
}

} // namespace
