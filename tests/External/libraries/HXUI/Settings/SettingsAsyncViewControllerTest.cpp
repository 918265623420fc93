// The background-loading settings screen: one load when it first comes into view, the spinner
// over a frozen table meanwhile, the empty message, reloads asked for while hidden, and loads
// that overlap (only the newest one's rows are installed).

#include "External/libraries/HXUI/Settings/SettingsAsyncViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/ViewController.h"
#include "SettingsScreenFixture.h"

#include "support/MainLoopWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using Sections = SettingsViewController::Sections;

// Each load builds `rows` rows named after its number; a load can be held until released.
class AsyncScreen : public SettingsAsyncViewController {
public:
    void loadSections() override {
        const int number = ++started;
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return holding != number; });
        auto section = std::make_shared<SettingsGUISection>();
        for (int i = 0; i < rows; ++i)
            section->addItem(std::make_shared<SettingsGUILabelItem>("Load " + std::to_string(number)));
        setSections({section});
        ++finished;
    }
    void finishedLoadingData() override { ++hooks; }

    void release() {
        {
            std::lock_guard lock(mutex);
            holding = 0;
        }
        released.notify_all();
    }

    std::atomic<int> started{0}, finished{0};
    int hooks = 0;
    std::atomic<int> rows{2};
    int holding = 0; // the load number held back; guarded by mutex
    std::mutex mutex;
    std::condition_variable released;
};

class SettingsAsyncViewControllerTest : public settingstest::SettingsScreenTest {
protected:
    void waitForHooks(AsyncScreen& screen, int hooks) {
        testsupport::turnMainLoopUntil([&] { return screen.hooks >= hooks; });
        settle();
    }
    static std::string firstRow(AsyncScreen& screen) {
        auto item = std::dynamic_pointer_cast<SettingsGUILabelItem>(screen.sections().at(0)->items().at(0));
        return item->label();
    }
};

TEST_F(SettingsAsyncViewControllerTest, LoadsOnceWhenFirstShownWithTheSpinnerOverAFrozenTable) {
    auto screen = std::make_shared<AsyncScreen>();
    screen->holding = 1;
    show(screen);
    EXPECT_TRUE(screen->isLoading());
    auto table = screen->tableView();
    EXPECT_FALSE(table->isUserInteractionEnabled());
    EXPECT_EQ(table->separatorColor(), gfx::Color::clear());
    ASSERT_TRUE(screen->loadingViewController());
    EXPECT_EQ(screen->loadingViewController()->view()->superview(), table);
    EXPECT_EQ(table->numberOfSections(), 0) << "no rows while loading";

    const gfx::Color separators(0.88, 0.88, 0.88);
    screen->release();
    waitForHooks(*screen, 1);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->loadedData());
    EXPECT_TRUE(table->isUserInteractionEnabled());
    EXPECT_EQ(table->separatorColor(), separators);
    EXPECT_FALSE(screen->loadingViewController());
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(screen->messageLabel());

    // Shown again: no second load.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(screen->started, 1);

    // A reload asked for while hidden waits for the next appearance.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    screen->reloadData();
    EXPECT_TRUE(screen->needsReload());
    EXPECT_EQ(screen->started, 1);
    nav->popViewControllerAnimated(false);
    waitForHooks(*screen, 2);
    EXPECT_EQ(screen->started, 2);
    EXPECT_FALSE(screen->needsReload());
}

TEST_F(SettingsAsyncViewControllerTest, EmptyRowsShowTheMessageUntilALoadBringsRows) {
    auto screen = std::make_shared<AsyncScreen>();
    screen->setNoDataMessage("No accounts yet");
    screen->rows = 0;
    show(screen);
    waitForHooks(*screen, 1);
    auto message = screen->messageLabel();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "No accounts yet");
    EXPECT_EQ(message->superview(), screen->tableView());
    const auto b = screen->tableView()->bounds();
    EXPECT_EQ(message->frame(), ui::Rect(0, b.height() / 2 - 100, b.width(), 100));
    EXPECT_EQ(message->numberOfLines(), 4);

    screen->rows = 3;
    screen->reloadData();
    waitForHooks(*screen, 2);
    EXPECT_FALSE(screen->messageLabel());
    EXPECT_EQ(message->superview(), nullptr);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(SettingsAsyncViewControllerTest, OnlyTheNewestOfOverlappingLoadsIsInstalled) {
    auto screen = std::make_shared<AsyncScreen>();
    screen->holding = 1; // the first load is slow
    show(screen);
    ASSERT_TRUE(screen->isLoading());
    screen->reloadData(); // a second load starts while the first runs
    waitForHooks(*screen, 1);
    EXPECT_EQ(firstRow(*screen), "Load 2");
    EXPECT_FALSE(screen->isLoading());

    // The first load ends late: its rows are dropped, the hook is not run again.
    screen->release();
    testsupport::turnMainLoopUntil([&] { return screen->finished == 2; });
    settle();
    EXPECT_EQ(firstRow(*screen), "Load 2");
    EXPECT_EQ(screen->hooks, 1);
}

} // namespace
