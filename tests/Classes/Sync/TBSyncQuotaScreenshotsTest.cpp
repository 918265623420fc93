// The sync usage screen drawn for a person to see on both device frames, with typical and nearly
// full figures, under a navigation bar. The pictures go to screens/ beside the test program.

#include "Classes/Browsing/BrowsingFixture.h"
#include "Classes/support/TBSyncStoreStandIn.h"

#include "Classes/Settings/QNSettingsTBSyncQuotaView.h"
#include "Classes/Sync/TBSyncQuotaSpaceViewController.h"
#include "Classes/Sync/TBSyncQuotaView.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

using namespace browsingtest;

namespace {

class TBSyncQuotaScreenshotsTest : public BrowsingScreensTest {
protected:
    TBSyncQuotaScreenshotsTest() { TBSyncManager::resetForTesting(); }
    ~TBSyncQuotaScreenshotsTest() override {
        window.reset();
        TBSyncManager::resetForTesting();
    }
    void useFigures(float used, float total, float photos, float videos) {
        // The store counts what waits to go up into the working figures; nothing waits here.
        TBSyncManager::sharedInstance().setDelegate(store);
        TBSyncUserStateResponse state;
        state.setQuota(TBSyncQuota(used, total, photos, videos));
        TBSyncManager::sharedInstance().syncUserState(state);
    }
    std::shared_ptr<TBSyncQuotaSpaceViewController> show() {
        auto screen = std::make_shared<TBSyncQuotaSpaceViewController>();
        screen->setTitle("Morwenth");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(HXNavigationController::withRootViewController(screen));
        settle();
        return screen;
    }
    std::shared_ptr<tbsynctest::Store> store = std::make_shared<tbsynctest::Store>();
};

TEST_F(TBSyncQuotaScreenshotsTest, TypicalAndNearlyFullOnBothFrames) {
    const struct {
        const char* name;
        float used, total, photos, videos;
    } figures[] = {
        {"typical", 420, 1000, 180, 240},
        {"nearly-full", 970, 1000, 310, 660},
    };
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const bool pad = idiom == fnd::InterfaceIdiom::Pad;
        for (const auto& f : figures) {
            SCOPED_TRACE(std::string(pad ? "ipad " : "iphone ") + f.name);
            window.reset();
            useFrame(idiom);
            useFigures(f.used, f.total, f.photos, f.videos);
            auto screen = show();
            auto view = std::dynamic_pointer_cast<TBSyncQuotaView>(screen->view());
            ASSERT_TRUE(view);
            EXPECT_FALSE(screen->quotaView()) << "never set";
            EXPECT_EQ(view->quota(), TBSyncQuota(f.used, f.total, f.photos, f.videos));
            const double width = view->bounds().width();
            EXPECT_EQ(view->stackBar()->frame(), gfx::Rect(15, 0, width - 30, 50));
            EXPECT_EQ(view->stackBarLegend()->frame(), gfx::Rect(15, 50, width - 30, 20));
            EXPECT_EQ(view->label()->frame(), gfx::Rect(15, 90, width - 30, 60));
            EXPECT_EQ(view->stackBar()->segments().size(), 3u);
            EXPECT_EQ(view->label()->numberOfLines(), 10);
            write(std::string("tbsync-quota-") + f.name + (pad ? "-ipad" : "-iphone"));
        }
    }
}

TEST_F(TBSyncQuotaScreenshotsTest, TheSettingsViewIsTheSameView) {
    auto view = QNSettingsTBSyncQuotaView::make({0, 0, 320, 200}, TBSyncQuota(1, 10, 1, 0));
    EXPECT_TRUE(std::dynamic_pointer_cast<TBSyncQuotaView>(std::shared_ptr<ui::View>(view)));
    EXPECT_EQ(view->stackBarLegend()->segments().size(), 3u);
    EXPECT_EQ(view->stackBar()->segments()[0]->subLabel(), "1 photos");
}

} // namespace
