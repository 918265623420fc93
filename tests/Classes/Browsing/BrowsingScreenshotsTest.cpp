// Browsing screens drawn for a person to see, in both "ui" themes on both device frames: one
// loading and one showing its empty state, under the bars of a navigation controller. The
// pictures go to screens/ beside the test program.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/Screenshots.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace browsingtest;

namespace {

class BrowsingScreenshotsTest : public BrowsingScreensTest {
protected:
    // Each frame in each theme; `shoot` gets the picture's name suffix.
    template <class F> void forEachFrameAndTheme(F shoot) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad})
            for (const char* theme : {"default-iphone", "aluminium"}) {
                const bool pad = idiom == fnd::InterfaceIdiom::Pad;
                SCOPED_TRACE(std::string(pad ? "ipad " : "iphone ") + theme);
                window.reset();
                useFrame(idiom, theme);
                auto& current = *HXThemeManager::defaultManager().currentTheme();
                ui::Application::sharedApplication().setStatusBarStyle(
                    static_cast<ui::StatusBarStyle>(current.intForConstant("StatusBarStyle")));
                shoot(std::string(pad ? "-ipad-" : "-iphone-") + theme);
            }
    }

    // A folder screen titled like a vault folder, in a navigation controller filling the window.
    std::shared_ptr<ScriptedScreen> showInNavigation(const std::shared_ptr<ScriptedScreen>& screen) {
        screen->setTitle("Holiday");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        auto nav = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(nav);
        settle();
        return screen;
    }



};

} // namespace

TEST_F(BrowsingScreenshotsTest, LoadingAndEmptyUnderTheBars) {
    forEachFrameAndTheme([&](const std::string& suffix) {
        auto loading = showInNavigation(loadingScreen());
        ASSERT_TRUE(loading->loadingViews().loadingView());
        EXPECT_EQ(loading->loadingViews().loadingView()->superview(), loading->view());
        // It spans the view's width, within its height (between the bars on the iPhone).
        const auto loadingFrame = loading->loadingViews().loadingView()->frame();
        EXPECT_EQ(loadingFrame.width(), loading->view()->bounds().width());
        EXPECT_GE(loadingFrame.minY(), 0);
        EXPECT_LE(loadingFrame.maxY(), loading->view()->bounds().maxY());
        write("browsing-loading" + suffix);
        rearm();
        ASSERT_TRUE(pumpUntil([&] { return loading->loadState().loadedData(); }));

        auto empty = showInNavigation(emptyScreen());
        ASSERT_TRUE(empty->loadingViews().messageView());
        EXPECT_FALSE(empty->loadingViews().messageView()->isHidden());
        EXPECT_EQ(empty->loadingViews().messageView()->frame(), loadingFrame)
            << "the loading and the empty message share one place";
        write("browsing-empty" + suffix);
    });
}
