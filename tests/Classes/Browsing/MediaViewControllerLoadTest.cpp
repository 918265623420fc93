// The browsing screen's load cycle: loads on the shared loading queue or at once, held-back
// loads, the loading view, the empty item and the streaming connection's states.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"

#include <condition_variable>
#include <mutex>

using namespace browsingtest;

namespace {

class MediaViewControllerLoadTest : public BrowsingTest {};

} // namespace

TEST_F(MediaViewControllerLoadTest, ARunningLoadServesRepeatedRequestsUnlessAReloadIsNeeded) {
    auto screen = makeScreen();
    screen->queueResult(items(3));
    {
        QueueGate gate(MediaLoadState::dataLoadingQueue());
        screen->reloadData();
        screen->reloadData(); // the first is still waiting: this one is served by it
        EXPECT_TRUE(screen->loadState().isLoading());
    }
    ASSERT_TRUE(pumpUntil([&] { return screen->loadState().loadedData(); }));
    drainLoadingQueue();
    pump();
    EXPECT_EQ(screen->loads, 1);
    EXPECT_FALSE(screen->loadState().isLoading());
    EXPECT_EQ(screen->listing().files().size(), 3u);

    // With needsReload both requests load, one after the other, in the order asked, also across
    // screens: the queue is shared.
    auto other = makeScreen();
    std::vector<std::string> order;
    std::mutex orderLock;
    screen->duringLoad = [&] {
        std::lock_guard lock(orderLock);
        order.push_back("screen");
    };
    other->duringLoad = [&] {
        std::lock_guard lock(orderLock);
        order.push_back("other");
    };
    {
        QueueGate gate(MediaLoadState::dataLoadingQueue());
        screen->loadState().setNeedsReload(true);
        screen->reloadData();
        other->reloadData();
        screen->reloadData();
        screen->loadState().setNeedsReload(false);
    }
    ASSERT_TRUE(pumpUntil([&] { return screen->finished == 3 && other->finished == 1; }));
    EXPECT_EQ(screen->loads, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"screen", "other", "screen"}));
}

TEST_F(MediaViewControllerLoadTest, HeldBackLoadsRunOnceWhenLoadingIsAllowedAgain) {
    auto screen = makeScreen(/*background=*/false);
    screen->queueResult(items(2));
    screen->setPreventLoading(true);
    screen->setPreventLoading(true); // the same value again changes nothing
    screen->reloadData();
    screen->reloadData();
    EXPECT_EQ(screen->loads, 0);
    EXPECT_TRUE(screen->loadState().deferedLoadPending());
    screen->setPreventLoading(false);
    EXPECT_EQ(screen->loads, 1) << "remembered once, not counted";
    EXPECT_FALSE(screen->loadState().deferedLoadPending());
    EXPECT_TRUE(screen->loadState().loadedData());
    screen->setPreventLoading(false);
    EXPECT_EQ(screen->loads, 1);

    // "kQNRestoredUIState" lets a held-back screen load.
    auto restored = makeScreen(false);
    restored->observeNotifications();
    restored->setPreventLoading(true);
    restored->reloadData();
    fnd::NotificationCenter::defaultCenter().post(MediaViewController::kQNRestoredUIState);
    EXPECT_EQ(restored->loads, 1);
}

TEST_F(MediaViewControllerLoadTest, AQueuedLoadThatFindsLoadingHeldBackLeavesTheScreenFreeToLoadLater) {
    // Multi-selection begins while the load waits its turn on the queue: the load only marks
    // itself pending. Once multi-selection ends the screen must load, not stay "loading".
    auto screen = makeScreen();
    screen->queueResult(items(4));
    {
        QueueGate gate(MediaLoadState::dataLoadingQueue());
        screen->reloadData();
        screen->setPreventLoading(true);
    }
    drainLoadingQueue();
    pumpUntil([&] { return !screen->loadingViews().loadingView(); });
    EXPECT_EQ(screen->loads, 0);
    EXPECT_FALSE(screen->loadState().isLoading()) << "the held-back request no longer counts as running";
    EXPECT_FALSE(screen->loadingViews().loadingView()) << "and its loading view has gone";
    EXPECT_TRUE(screen->loadState().deferedLoadPending());

    screen->setPreventLoading(false);
    ASSERT_TRUE(pumpUntil([&] { return screen->loadState().loadedData(); }));
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->listing().files().size(), 4u);

    // The hold may also end before the main thread hears of the deferral: the load runs then.
    auto quick = makeScreen();
    quick->queueResult(items(1));
    {
        QueueGate gate(MediaLoadState::dataLoadingQueue());
        quick->reloadData();
        quick->setPreventLoading(true);
    }
    drainLoadingQueue();
    quick->setPreventLoading(false); // its reload is dropped: the deferral is not yet seen
    ASSERT_TRUE(pumpUntil([&] { return quick->loadState().loadedData(); }));
    EXPECT_EQ(quick->loads, 1);
}

TEST_F(MediaViewControllerLoadTest, LoadingViewThenEmptyItemThenContentAgain) {
    auto screen = makeScreen();
    screen->emptyItem = std::static_pointer_cast<ui::View>(
        EmptyMessageView::emptyMessageWithTitle("Nothing here", "Add something", "empty-image-no-media.png", {}));
    screen->toolbar().makeToolbarButtons(*screen);
    const auto sort = screen->toolbar().sortButton();
    const auto style = screen->toolbar().viewStyleButton();
    sort->setEnabled(false);
    style->setEnabled(false);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    screen->queueResult({});
    screen->queueResult(items(5));
    {
        QueueGate gate(MediaLoadState::dataLoadingQueue());
        screen->reloadData();
        pump();
        ASSERT_TRUE(screen->loadingViews().loadingView());
        EXPECT_EQ(screen->loadingViews().loadingView()->title(), "Loading");
        EXPECT_EQ(screen->loadingViews().loadingView()->superview(), screen->view());
        EXPECT_TRUE(screen->mediaView()->isLoading());
    }
    ASSERT_TRUE(pumpUntil([&] { return screen->loadState().loadedData(); }));
    pump();
    EXPECT_FALSE(screen->loadingViews().loadingView());
    EXPECT_EQ(screen->loadingViews().messageView(), std::get<std::shared_ptr<ui::View>>(screen->emptyItem));
    EXPECT_EQ(screen->loadingViews().messageView()->frame(), screen->view()->bounds());
    ASSERT_TRUE(screen->presentation().listViewController());
    EXPECT_TRUE(screen->presentation().listViewController()->view()->isHidden());

    screen->loadState().setNeedsReload(true);
    screen->reloadData();
    ASSERT_TRUE(pumpUntil([&] { return screen->finished == 2; }));
    pump();
    EXPECT_FALSE(screen->loadingViews().messageView());
    EXPECT_FALSE(screen->presentation().listViewController()->view()->isHidden());
    EXPECT_EQ(screen->presentation().listViewController()->files().size(), 5u);
    EXPECT_TRUE(sort->isEnabled());
    EXPECT_TRUE(style->isEnabled()) << "the screen has items now";
}

TEST_F(MediaViewControllerLoadTest, AnEmptyPictureIsCentredInAViewOfTheScreensSize) {
    auto screen = makeScreen(false);
    auto picture = gfx::Image::make(gfx::Bitmap::make(10, 10));
    screen->setEmptyItem(picture);
    auto shown = std::dynamic_pointer_cast<ui::ImageView>(screen->loadingViews().messageView());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image(), picture);
    EXPECT_EQ(shown->frame(), screen->view()->frame());
    EXPECT_EQ(shown->contentMode(), ui::ViewContentMode::Center);
    EXPECT_EQ(shown->autoresizingMask(), ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    screen->setEmptyItem({});
    EXPECT_FALSE(screen->loadingViews().messageView());
    EXPECT_FALSE(shown->superview());

    // A screen that loads at once never shows the loading view, only hides its content meanwhile.
    screen->queueResult(items(1));
    screen->reloadData();
    pump();
    EXPECT_FALSE(screen->loadingViews().loadingView());
    EXPECT_TRUE(screen->loadState().loadedData());
}

TEST_F(MediaViewControllerLoadTest, TheStreamingConnectionsStatesShowAsMessagesOrEmptyItems) {
    struct Case {
        int status;
        std::string loading;    // the loading view's title, or empty for none
        std::string emptyTitle; // the empty item's title key, or empty for none
    };
    const Case cases[] = {
        {0, "Initialising", ""},
        {1, "Searching for server", ""},
        {2, "", "CouldNotConnectNoConnectionTitle"},
        {3, "", "CouldNotConnect3GTitle"},
        {4, "", "CouldNotConnect3GLookupTitle"},
        {5, "", ""},
        {6, "Connecting to server", ""},
        {7, "", ""},
        {8, "Searching for server", ""},
        {42, "Unknown state 42", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto screen = makeScreen();
        screen->loadState().setRequiresConnection(true);
        screen->setFiles(items(2));
        screen->queueResult(items(3));
        InterfaceEngine::sharedInstance().setStatus(c.status);
        screen->loadingViews().updateLoadingState();
        pump();
        if (c.status == 7) { // connected: a fresh load
            EXPECT_TRUE(screen->loadState().hadConnectionLastCheck());
            ASSERT_TRUE(pumpUntil([&] { return screen->loadState().loadedData(); }));
            pump();
            EXPECT_EQ(screen->listing().files().size(), 3u);
            EXPECT_FALSE(screen->loadState().needsReload());
        }
        if (c.loading.empty()) {
            EXPECT_FALSE(screen->loadingViews().loadingView() && screen->loadingViews().loadingView()->superview());
        } else {
            ASSERT_TRUE(screen->loadingViews().loadingView());
            EXPECT_EQ(screen->loadingViews().loadingView()->title(), c.loading);
        }
        auto empty = std::dynamic_pointer_cast<EmptyMessageView>(screen->loadingViews().messageView());
        if (c.emptyTitle.empty()) {
            EXPECT_FALSE(empty);
        } else {
            ASSERT_TRUE(empty);
            EXPECT_EQ(empty->title(), fnd::localized(c.emptyTitle));
            EXPECT_NE(empty->title(), c.emptyTitle) << "the key has a text";
            EXPECT_EQ(empty->imageName(), "empty-image-broadcast.png");
            EXPECT_EQ(empty->helpFile(), "info-slide-streaming");
        }
        if (c.status == 1) {
            EXPECT_TRUE(screen->listing().files().empty()) << "searching clears the items";
        }
        drainLoadingQueue();
        pump();
    }
}

TEST_F(MediaViewControllerLoadTest, RefreshFileRedrawsOneCellUnlessTheScreenIsLoading) {
    auto screen = makeScreen(false);
    auto content = std::make_shared<TestContent>();
    screen->installContent(content);
    auto list = items(3);
    screen->queueResult(list);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    screen->reloadData();
    ASSERT_EQ(screen->presentation().listViewController(), content) << "the test's list stays in place";
    screen->observeNotifications();
    content->updated.clear();
    list[1]->sendRefreshFileNotification();
    pump();
    EXPECT_EQ(content->updated, (MediaViewController::FileList{list[1]}));

    content->updated.clear();
    screen->setIsLoading(true, std::nullopt);
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, list[2].get());
    EXPECT_TRUE(content->updated.empty());
}
