// Browsing screens inside the containers of the frames: the iPhone's layered navigation with the
// segmented container of the library lists, and the segmented container on the iPad. What the
// screen asks of them (navigation controller, item, toolbar items, header height) and where its
// content and empty item go; then pictures of a loading and an empty screen inside them, in both
// "ui" themes.

#include "BrowsingFixture.h"

#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/LayeredNavigationController/LayerController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/iPhoneMasterViewController.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/Screenshots.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace browsingtest;

namespace {

// As the application sets up the root layer: the layer above it rests on it, covering it.
void restingOnRoot(const LayeredNavigationItem::Ptr& item) {
    item->setHasChrome(true);
    item->setNextItemDistance(0);
    item->setWidth(320);
}

class BrowsingContainersTest : public BrowsingScreensTest {
protected:
    // The iPhone frame: the side menu as the root layer, the two library lists in a segmented
    // container on the layer above it.
    void showInLayers(const std::shared_ptr<ScriptedScreen>& first, const std::shared_ptr<ScriptedScreen>& second) {
        first->setTitle("Library");
        second->setTitle("iCloud");
        segmented = std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{first, second});
        layered = LayeredNavigationController::make(std::make_shared<iPhoneMasterViewController>(), restingOnRoot, nullptr);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(layered);
        layered->pushViewController(segmented, false, true, [](const LayeredNavigationItem::Ptr& item) {
            item->setHasChrome(true);
        });
        settle();
    }
    // The iPad frame: the segmented container in a navigation controller.
    void showInSegmentedOnPad(const std::shared_ptr<ScriptedScreen>& first, const std::shared_ptr<ScriptedScreen>& second) {
        first->setTitle("Library");
        second->setTitle("iCloud");
        segmented = std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{first, second});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(HXNavigationController::withRootViewController(segmented));
        settle();
    }


    std::shared_ptr<SegmentedViewController> segmented;
    LayeredNavigationController::Ptr layered;
};

} // namespace

TEST_F(BrowsingContainersTest, InTheLayersTheSegmentedContainerStandsInForTheScreen) {
    auto library = emptyScreen();
    auto cloud = quietScreen();
    showInLayers(library, cloud);
    ASSERT_EQ(library->segmentedViewController(), segmented) << "the container hands itself over";
    EXPECT_EQ(library->navigationController(), layered) << "the layered navigation, through the container";
    EXPECT_EQ(library->navigationItem(), segmented->navigationItem());

    // Content under the bars, the status bar and the container's header. The layers lay their bar
    // over the content, opaque or not, so the first row starts below it.
    ASSERT_GT(segmented->headerHeight(), 0);
    ASSERT_TRUE(layered->navigationBar());
    const double top = 44 + segmented->headerHeight() + ApplicationCategories::statusBarHeight();
    if (library->view()->frame().y() == 0)
        EXPECT_EQ(library->presentation().contentInset(), (fnd::EdgeInsets{top, 0, 64, 0}));
    else
        EXPECT_EQ(library->presentation().contentInset(), (fnd::EdgeInsets{0, 0, 0, 0}))
            << "placed below the bars";

    // The empty item starts below the container's header too, and ends above the toolbar.
    ASSERT_TRUE(library->loadingViews().messageView());
    library->view()->setNeedsLayout();
    library->view()->layoutIfNeeded();
    const auto b = library->view()->bounds();
    EXPECT_EQ(library->loadingViews().messageView()->frame(),
              gfx::Rect(0, b.y() + 105, b.width(), b.height() - 105 - 44));

    // Toolbar items go to the container, and stay the screen's own.
    std::vector<ui::BarButtonItem::Ptr> items{std::make_shared<ui::BarButtonItem>("Sort", ui::BarButtonItemStyle::Plain)};
    library->setToolbarItems(items, false);
    EXPECT_EQ(segmented->toolbarItems(), items);
    EXPECT_EQ(library->toolbarItems(), items);
}

TEST_F(BrowsingContainersTest, InALayerOfItsOwnTheScreenReachesTheLayeredNavigation) {
    auto screen = quietScreen();
    layered = LayeredNavigationController::make(std::make_shared<iPhoneMasterViewController>(), restingOnRoot, nullptr);
    window = makeWindow();
    window->setRootViewController(layered);
    layered->pushViewController(screen, false, true, [](const LayeredNavigationItem::Ptr& item) { item->setHasChrome(true); });
    settle();
    EXPECT_FALSE(screen->segmentedViewController());
    EXPECT_EQ(screen->navigationController(), layered);
    std::vector<ui::BarButtonItem::Ptr> items{std::make_shared<ui::BarButtonItem>("Select", ui::BarButtonItemStyle::Plain)};
    screen->setToolbarItems(items, false);
    EXPECT_EQ(screen->toolbarItems(), items);
    auto layer = layered->layerControllerOf(screen);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->toolbarItems(), items) << "on the layer's toolbar";
}

TEST_F(BrowsingContainersTest, PicturesInsideTheContainersOfBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad})
        for (const char* theme : {"default-iphone", "aluminium"}) {
            const bool pad = idiom == fnd::InterfaceIdiom::Pad;
            SCOPED_TRACE(std::string(pad ? "ipad " : "iphone ") + theme);
            window.reset();
            useFrame(idiom, theme);
            ui::Application::sharedApplication().setStatusBarStyle(static_cast<ui::StatusBarStyle>(
                HXThemeManager::defaultManager().currentTheme()->intForConstant("StatusBarStyle")));
            const std::string suffix = std::string(pad ? "-ipad-" : "-iphone-") + theme;
            auto show = [&](const std::shared_ptr<ScriptedScreen>& a, const std::shared_ptr<ScriptedScreen>& b) {
                if (pad)
                    showInSegmentedOnPad(a, b);
                else
                    showInLayers(a, b);
            };

            auto loading = loadingScreen();
            show(loading, quietScreen());
            ASSERT_TRUE(loading->loadingViews().loadingView());
            write("browsing-loading-in-containers" + suffix);
            open();
            ASSERT_TRUE(pumpUntil([&] { return loading->loadState().loadedData(); }));
            gate_ = std::make_shared<Gate>();

            auto empty = emptyScreen();
            show(empty, quietScreen());
            ASSERT_TRUE(empty->loadingViews().messageView());
            write("browsing-empty-in-containers" + suffix);
        }
}
