// View style, content controllers, insets, saved view state and the screen's life cycle.

#include "BrowsingFixture.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/GridCollectionViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/iPadFileListViewController.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>

using namespace browsingtest;

namespace {

class MediaViewControllerPresentationTest : public BrowsingTest {
protected:
    // A screen that loads `count` items at once, in the given style.
    std::shared_ptr<ScriptedScreen> loadedScreen(int count, int style) {
        auto screen = makeScreen(false);
        list = items(count);
        screen->queueResult(list);
        screen->ownState->setViewStyle(style);
        screen->presentation().restoreViewOptions();
        screen->reloadData();
        return screen;
    }
    MediaViewController::FileList list;
};

} // namespace

TEST_F(MediaViewControllerPresentationTest, TheAutomaticStyleFollowsTheCounts) {
    struct Case {
        const char* what;
        MediaCounts counts;
        int items;
        int style;
    };
    const Case cases[] = {
        {"10 videos, no pictures", {10, 0, 0, 10, 0, 0}, 10, MediaViewController::ViewStyleList},
        {"3 pictures of 6", {6, 3, 1, 2, 0, 0}, 6, MediaViewController::ViewStyleGrid},
        {"1 picture, 2 folders", {3, 1, 2, 0, 0, 0}, 3, MediaViewController::ViewStyleGrid},
        {"4 conversion jobs", {4, 0, 0, 0, 4, 0}, 4, MediaViewController::ViewStyleList},
        {"2 pictures, 2 videos, 1 folder", {5, 2, 1, 2, 0, 0}, 5, MediaViewController::ViewStyleGrid},
        {"nothing", {}, 0, MediaViewController::ViewStyleList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = makeScreen(false);
        screen->setFiles(items(c.items));
        screen->listing().setCounts(c.counts);
        screen->setViewStyle(MediaViewController::ViewStyleAutomatic);
        EXPECT_EQ(screen->activeViewStyle(), c.style);
        EXPECT_EQ(screen->presentation().listViewController() != nullptr,
                  c.style == MediaViewController::ViewStyleList);
        EXPECT_EQ(screen->presentation().collectionViewController() != nullptr,
                  c.style == MediaViewController::ViewStyleGrid);
        EXPECT_EQ(screen->ownState->viewStyle(), MediaViewController::ViewStyleAutomatic) << "saved as chosen";
    }
    auto screen = makeScreen(false);
    screen->setViewStyle(MediaViewController::ViewStyleGrid);
    EXPECT_EQ(screen->activeViewStyle(), MediaViewController::ViewStyleGrid) << "a stored style stands";
}

TEST_F(MediaViewControllerPresentationTest, SwitchingStyleShowsTheItemThatWasFirstOnScreen) {
    auto screen = loadedScreen(200, MediaViewController::ViewStyleList);
    auto listContent = screen->presentation().listViewController();
    ASSERT_TRUE(listContent);
    EXPECT_EQ(screen->mediaView()->contentControllerView(), listContent->view());
    listContent->scrollToFile(list[12], false);
    ASSERT_EQ(listContent->firstVisibleFile(), list[12]);

    screen->setViewStyle(MediaViewController::ViewStyleGrid);
    EXPECT_FALSE(screen->presentation().listViewController()) << "one content controller at a time";
    EXPECT_FALSE(listContent->view()->superview());
    auto grid = std::dynamic_pointer_cast<GridCollectionViewController>(
        screen->presentation().collectionViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(screen->mediaView()->contentControllerView(), grid->view());
    const auto range = grid->visibleRange();
    EXPECT_LE(range.location, 12u);
    EXPECT_GT(range.end(), 12u);
    EXPECT_GT(grid->scrollOffset().y, 0);

    // From the top nothing scrolls.
    grid->setScrollOffset({0, -grid->contentInset().top}, false);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    EXPECT_EQ(screen->presentation().listViewController()->scrollOffset().y,
              -screen->presentation().listViewController()->contentInset().top)
        << "where a new list starts";

    // An item that is no longer listed (a filter took it away) is not scrolled to.
    screen->setViewStyle(MediaViewController::ViewStyleGrid);
    screen->presentation().collectionViewController()->scrollToFile(list[28], false);
    const auto top = std::find(list.begin(), list.end(),
                               screen->presentation().collectionViewController()->firstVisibleFile());
    // The grid centres the item it scrolls to.
    ASSERT_TRUE(top - list.begin() <= 28 && top - list.begin() > 8) << "rows around 28 on screen";
    auto filtered = list;
    filtered.erase(filtered.begin() + (top - list.begin()));
    screen->listing().setFiltered(filtered);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    EXPECT_EQ(screen->presentation().listViewController()->files().size(), 199u) << "the filtered items";
    EXPECT_EQ(screen->presentation().listViewController()->scrollOffset().y,
              -screen->presentation().listViewController()->contentInset().top);
    screen->listing().setFiltered(MediaViewController::FileList{});
    screen->refreshView();
    EXPECT_EQ(screen->presentation().listViewController()->files().size(), 200u)
        << "an empty filter result shows everything";
}

TEST_F(MediaViewControllerPresentationTest, ARestorePositionIsAppliedOnceAfterTheLoad) {
    auto screen = makeScreen(false);
    screen->queueResult(items(60));
    screen->ownState->setViewStyle(MediaViewController::ViewStyleList);
    screen->presentation().restoreViewOptions();
    screen->presentation().setRestoreScrollPosition(120);
    screen->refreshView();
    EXPECT_EQ(screen->presentation().restoreScrollPosition(), 120) << "not before the data is loaded";
    screen->reloadData();
    auto table = screen->presentation().listViewController()->tableView();
    EXPECT_EQ(table->contentOffset().y, 120);
    EXPECT_TRUE(screen->presentation().listViewController()->haveRestoredScrollPosition());
    EXPECT_EQ(screen->presentation().restoreScrollPosition(), 0);
    EXPECT_EQ(screen->presentation().currentUIPosition(), 120);
    table->setContentOffset({0, 0});
    screen->refreshView();
    EXPECT_EQ(table->contentOffset().y, 0) << "once only";
}

TEST_F(MediaViewControllerPresentationTest, InsetsOnThePhoneUnderTranslucentBars) {
    auto window = makeWindow();
    auto screen = makeScreen(false);
    auto nav = ui::NavigationController::withRootViewController(screen);
    window->setRootViewController(nav);
    // After the theme has styled the bar at the first appearance.
    std::dynamic_pointer_cast<ui::NavigationController>(nav)->navigationBar()->setTranslucent(true);
    // The screen's toolbar items were set on appearing, which laid the bars out already.
    nav->view()->setNeedsLayout();
    window->layoutIfNeeded();
    ASSERT_EQ(screen->view()->frame().y(), 0);
    EXPECT_EQ(screen->presentation().contentInset(), (fnd::EdgeInsets{64, 0, 64, 0}));
    EXPECT_EQ(screen->mediaView()->headerInsetTop(), 64);

    // A screen that can search lets its search bar scroll away before the header; a header adds
    // its height.
    screen->setSearches(true);
    auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 30));
    screen->mediaView()->setHeaderView(header);
    EXPECT_EQ(screen->presentation().contentInset(), (fnd::EdgeInsets{94, 0, 64, 0}));
    EXPECT_EQ(screen->mediaView()->parentInsetTop(), 44);
    screen->mediaView()->setHeaderHidden(true);
    EXPECT_EQ(screen->presentation().contentInset(), (fnd::EdgeInsets{64, 0, 64, 0}));

    // Below the bars: only the header.
    screen->mediaView()->setHeaderHidden(false);
    screen->view()->setFrame({0, 64, 320, 416});
    EXPECT_EQ(screen->presentation().contentInset(), (fnd::EdgeInsets{30, 0, 0, 0}));
}

// A searchable screen counts its content's 44-point search bar above the content, and its header
// follows the content also when the content moves itself to hide that bar: at rest the header
// stands under the bars with the bar scrolled away beneath it, not where an offset of 0 would put it.
TEST_F(MediaViewControllerPresentationTest, TheHeaderFollowsTheContentHidingItsSearchBar) {
    for (const int style : {MediaViewController::ViewStyleGrid, MediaViewController::ViewStyleList}) {
        SCOPED_TRACE(style == MediaViewController::ViewStyleGrid ? "grid" : "list");
        auto window = makeWindow();
        auto screen = makeScreen(false);
        screen->setSearches(true);
        auto nav = ui::NavigationController::withRootViewController(screen);
        window->setRootViewController(nav);
        std::dynamic_pointer_cast<ui::NavigationController>(nav)->navigationBar()->setTranslucent(true);
        nav->view()->setNeedsLayout();
        window->layoutIfNeeded();
        auto media = screen->mediaView();
        auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 30));
        media->addSubview(header);
        media->setHeaderView(header);

        screen->queueResult(items(40));
        screen->ownState->setViewStyle(style);
        screen->presentation().restoreViewOptions();
        screen->reloadData();
        // The bars were styled after the content was made: the screen places it again, and the
        // content hides its search bar anew, as when a message over it goes away.
        screen->presentation().updateContentInset(false);
        auto content = screen->presentation().selectedViewController();
        ASSERT_TRUE(content && content->searchBar());
        content->scrollToHideTableHeaderForced();
        EXPECT_EQ(content->contentInset().top, 94);
        EXPECT_EQ(media->parentInsetTop(), 44);
        ASSERT_EQ(content->scrollOffset().y, 44 - 94) << "the content hid its search bar";
        EXPECT_EQ(media->contentScrollOffset().y, content->scrollOffset().y) << "and the media view heard of it";
        media->layoutIfNeeded();
        EXPECT_EQ(header->frame().y(), 64) << "the header rests under the bars";
        EXPECT_EQ(header->alpha(), 1);

        // Scrolled by the finger past the bar and half the header: the header goes half away.
        content->setScrollOffset({0, 44 - 94 + 15}, false);
        EXPECT_EQ(header->frame().y(), 64 - 15);
    }
}

TEST_F(MediaViewControllerPresentationTest, InsetsOnTheTabletUnderAnOpaqueBar) {
    useFrame(fnd::InterfaceIdiom::Pad);
    auto window = makeWindow();
    auto screen = makeScreen(false);
    auto nav = ui::NavigationController::withRootViewController(screen);
    window->setRootViewController(nav);
    ASSERT_FALSE(std::dynamic_pointer_cast<ui::NavigationController>(nav)->navigationBar()->isTranslucent());
    auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 768, 44));
    screen->mediaView()->setHeaderView(header);
    EXPECT_EQ(screen->presentation().contentInset(), (fnd::EdgeInsets{44, 0, 0, 0}));
    screen->queueResult(items(3));
    screen->ownState->setViewStyle(MediaViewController::ViewStyleList);
    screen->presentation().restoreViewOptions();
    screen->reloadData();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<iPadFileListViewController>(screen->presentation().listViewController()));
    EXPECT_EQ(screen->presentation().listViewController()->contentInset().top, 44);
    EXPECT_FALSE(screen->mediaView()->backgroundView()) << "the tablet's frame draws the background";
}

TEST_F(MediaViewControllerPresentationTest, TheHeaderSnapsFullyInOrOut) {
    auto screen = loadedScreen(60, MediaViewController::ViewStyleList);
    auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 40));
    screen->mediaView()->setHeaderView(header);
    auto content = screen->presentation().listViewController();
    content->setContentInset({104, 0, 64, 0}); // no search bar: T = 104, S = 64
    struct Case {
        double y, settled;
    };
    const Case cases[] = {
        {-94, -104}, // three quarters shown: fully in
        {-84, -64},  // exactly half: hidden
        {-70, -64},
        {-104, -104}, // wholly shown: untouched
        {-30, -30},   // wholly hidden: untouched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        content->setScrollOffset({0, c.y}, false);
        screen->presentation().sanitiseCurrentOffset(false);
        EXPECT_EQ(content->scrollOffset().y, c.settled);
    }
}

TEST_F(MediaViewControllerPresentationTest, AppearingLoadsOnceAndRebuildsForTheSavedStyle) {
    auto window = makeWindow();
    auto screen = makeScreen(false);
    screen->queueResult(items(3));
    auto nav = ui::NavigationController::withRootViewController(screen);
    window->setRootViewController(nav);
    EXPECT_EQ(screen->loads, 1);
    EXPECT_TRUE(screen->presentation().viewIsAppeared());
    EXPECT_TRUE(screen->thumbnails().timer());
    auto other = makeScreen(false);
    std::static_pointer_cast<ui::NavigationController>(nav)->pushViewController(other, false);
    EXPECT_FALSE(screen->presentation().viewIsAppeared());
    EXPECT_FALSE(screen->thumbnails().timer()) << "the check stops with the screen";
    ASSERT_TRUE(screen->presentation().collectionViewController());

    // Back again: no reload, but the saved style changed meanwhile and the content follows it.
    screen->ownState->setViewStyle(MediaViewController::ViewStyleList);
    std::static_pointer_cast<ui::NavigationController>(nav)->popViewControllerAnimated(false);
    EXPECT_EQ(screen->loads, 1);
    EXPECT_TRUE(screen->presentation().listViewController());
    EXPECT_FALSE(screen->presentation().collectionViewController());

    // Marked for a reload on its next appearance: once.
    std::static_pointer_cast<ui::NavigationController>(nav)->pushViewController(other, false);
    screen->loadState().setReloadDataOnAppear(true);
    std::static_pointer_cast<ui::NavigationController>(nav)->popViewControllerAnimated(false);
    EXPECT_EQ(screen->loads, 2);
    EXPECT_FALSE(screen->loadState().reloadDataOnAppear());
    std::static_pointer_cast<ui::NavigationController>(nav)->pushViewController(other, false);
    std::static_pointer_cast<ui::NavigationController>(nav)->popViewControllerAnimated(false);
    EXPECT_EQ(screen->loads, 2);
}

TEST_F(MediaViewControllerPresentationTest, TheEmptyItemSitsBetweenTheBarsOnThePhone) {
    auto window = makeWindow();
    auto screen = makeScreen(false);
    screen->emptyItem = std::static_pointer_cast<ui::View>(
        EmptyMessageView::emptyMessageWithTitle("Nothing", "here", "empty-image-no-media.png", {}));
    auto nav = ui::NavigationController::withRootViewController(screen);
    window->setRootViewController(nav);
    screen->view()->layoutIfNeeded();
    const auto bounds = screen->view()->bounds();
    ASSERT_TRUE(screen->loadingViews().messageView());
    EXPECT_EQ(screen->loadingViews().messageView()->frame(), gfx::Rect(0, 65, bounds.width(), bounds.height() - 65 - 44));
}

TEST_F(MediaViewControllerPresentationTest, LockingTheAccountClosesModalScreensAndActionSheets) {
    auto window = makeWindow();
    auto screen = makeScreen(false);
    auto nav = ui::NavigationController::withRootViewController(screen);
    window->setRootViewController(nav);
    auto modal = std::make_shared<ui::ViewController>();
    screen->presentViewController(modal, true); // presented by the top of the chain: the navigation
    clock.advance(1);
    ASSERT_EQ(nav->presentedViewController(), modal);
    int sheetsClosed = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kHXActionSheetDismissNotification, nullptr, [&](const fnd::Notification&) { ++sheetsClosed; });

    fnd::NotificationCenter::defaultCenter().post(kTBAccountResignedActiveNotification);
    EXPECT_FALSE(nav->presentedViewController()) << "closed at once, without animation";
    EXPECT_FALSE(modal->isBeingDismissed());
    EXPECT_EQ(sheetsClosed, 1);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- saved view state, per account, across a restart ----

namespace {

class SavedViewStateTest : public testsupport::AccountsFixture {
protected:
    SavedViewStateTest() {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
    }
    ~SavedViewStateTest() override { testsupport::resetInterface(); }

    static std::shared_ptr<ScriptedScreen> accountScreen() {
        auto screen = std::make_shared<ScriptedScreen>();
        screen->useAccountState = true;
        screen->background = false;
        screen->loadState().setRequiresConnection(false);
        return screen;
    }
    static std::shared_ptr<QNAccount> accountNamed(const std::string& name) {
        for (const auto& account : security().accounts())
            if (account->name() == name) return account;
        return nullptr;
    }

    testsupport::ManualClock clock;
};

} // namespace

TEST_F(SavedViewStateTest, ViewChoicesAreKeptPerAccountAcrossARestart) {
    auto alice = addAccount("Alice");
    addAccount("Bob");
    security().setCurrentAccount(alice);
    auto screen = accountScreen();
    screen->listing().setSortMode(2);
    screen->listing().setSortOrder(1);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settings().save();

    restart();
    security().setCurrentAccount(accountNamed("Alice"));
    auto again = accountScreen();
    again->presentation().restoreViewOptions();
    EXPECT_EQ(again->presentation().viewStyle(), MediaViewController::ViewStyleList);
    EXPECT_EQ(again->listing().sortMode(), 2);
    EXPECT_EQ(again->listing().sortOrder(), 1);

    security().setCurrentAccount(accountNamed("Bob"));
    auto bobs = accountScreen();
    bobs->presentation().restoreViewOptions();
    EXPECT_EQ(bobs->presentation().viewStyle(), MediaViewController::ViewStyleGrid);
    EXPECT_EQ(bobs->listing().sortMode(), 0);

    // A screen without a grid shows its list for a stored grid and leaves the record alone.
    auto noGrid = std::make_shared<ScriptedScreen>();
    auto noGridCapabilities = noGrid->capabilities();
    noGridCapabilities.viewStyleGrid = false;
    noGrid->setCapabilities(noGridCapabilities);
    noGrid->useAccountState = true;
    noGrid->presentation().restoreViewOptions();
    EXPECT_EQ(noGrid->presentation().viewStyle(), MediaViewController::ViewStyleList);
    EXPECT_EQ(accountNamed("Bob")->applicationState()->mediaController()->viewStyle(), MediaViewController::ViewStyleGrid);

    // Saving with no account to save into is a programming error.
    security().setCurrentAccount(nullptr);
    EXPECT_THROW(accountScreen()->presentation().saveViewOptions(), fnd::AssertionFailure);
}
