// The panes of the iPad frame: the side bar's groups and rows for the account, the detail pane's
// screens, trail, edit mode and arrow, the iPad delegate's answers, and the iPad side of the
// saved navigation path.

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Frame/QNUIStatePreserver.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Classes/Frame/iPadFrameFixture.h"
#include "Classes/Model/Folder.h"
#include "Classes/Streaming/ConvertViewController.h"
#include "Classes/Streaming/StreamRootFoldersViewController.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "External/libraries/HXUI/CustomAlertView.h"
#include "Platform/Foundation/Bundle.h"

namespace {

using frametest::iPadFrameTest;

class PanesTest : public iPadFrameTest {
protected:
    std::vector<ui::ViewController::Ptr> stack() const { return detail()->mediaNavigationController()->viewControllers(); }
    std::size_t crumbs() const { return detail()->detailView()->breadcrumbBar()->items().size(); }
    bool showsGroup(const std::shared_ptr<SideBarFoldersViewController>& list) const {
        const auto& views = master()->sideBarViews();
        return std::find(views.begin(), views.end(), list->view()) != views.end();
    }
    // The library row of a root folder.
    int rowOf(const std::string& name) const {
        const auto& folders = master()->localRootFolders();
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (folders[i]->name() == name) return int(i);
        return -1;
    }
    std::optional<std::string> rowTitle(const std::shared_ptr<SideBarFoldersViewController>& list, std::uint32_t row) {
        return master()->titleForIndex(row, *list);
    }
};

TEST_F(PanesTest, TheSideBarFollowsTheAccount) {
    unlockAnn({"Holiday", "Work"});
    auto m = master();
    EXPECT_TRUE(showsGroup(m->localRootFolderViewController()));
    EXPECT_TRUE(showsGroup(m->tbsyncFolderViewController()));
    // The library's own folders and the two made here, one row each.
    const auto rows = m->numberOfRowsForSideBarFolder(*m->localRootFolderViewController());
    EXPECT_EQ(rows, m->localRootFolders().size());
    std::vector<std::string> titles;
    for (std::uint32_t row = 0; row < rows; ++row)
        titles.push_back(rowTitle(m->localRootFolderViewController(), row).value_or(""));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Holiday"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Work"), titles.end());
    EXPECT_EQ(rowTitle(m->localRootFolderViewController(), rows), std::nullopt);
    EXPECT_EQ(m->folderStatusForIndex(rows, *m->localRootFolderViewController()), 0);
    // Not registered with the sync service: one "Get Connected" row.
    EXPECT_EQ(m->numberOfRowsForSideBarFolder(*m->tbsyncFolderViewController()), 1u);
    EXPECT_EQ(rowTitle(m->tbsyncFolderViewController(), 0), fnd::localized("Get Connected"));
    // The streaming group while not connected.
    EXPECT_EQ(m->numberOfRowsForSideBarFolder(*m->streamingFolderViewController()), 1u);
    EXPECT_TRUE(m->settingsButton()->settingsButton()->isHidden() == false);

    // The remote switch hides the shared group for every account.
    Relaymark::sharedInstance().setApplicationProperties({{"morwenthDisabled2", fnd::Value(true)}});
    m->updateSideBar();
    EXPECT_FALSE(showsGroup(m->tbsyncFolderViewController()));
    EXPECT_TRUE(m->masterView()->groupViewWithTag(iPadMasterViewController::SyncTag) == nullptr);
    // The footer stays 60 high at the bottom.
    const auto footer = m->settingsButton()->frame();
    EXPECT_EQ(footer.height(), 60);
    EXPECT_EQ(footer.y() + footer.height(), m->view()->bounds().height());
}

TEST_F(PanesTest, ADecoyAccountHasNoSharedGroupAndNoStreamingRows) {
    unlockAnn();
    // The side bar as it is built for a decoy account.
    security().currentAccount()->setAccountType(QNAccount::AccountTypeMirandel);
    auto m = std::make_shared<iPadMasterViewController>();
    m->view();
    EXPECT_FALSE(showsGroup(m->tbsyncFolderViewController()));
    EXPECT_EQ(m->numberOfRowsForSideBarFolder(*m->streamingFolderViewController()), 0u);
    EXPECT_EQ(m->folderStatusForIndex(0, *m->streamingFolderViewController()), 0);
    EXPECT_TRUE(m->settingsButton()->settingsButton()->isHidden());
}

TEST_F(PanesTest, ChoicesInTheSideBarInstallScreensInTheDetailPane) {
    unlockAnn({"Holiday", "Work"});
    auto m = master();
    // The library header: one root screen, its crumb pushed.
    m->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(0.5);
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<RootFoldersViewController>(stack()[0]));
    EXPECT_EQ(crumbs(), 1u);

    // A root folder's row: two screens at once, both crumbs, no push.
    auto list = m->localRootFolderViewController();
    ASSERT_GE(rowOf("Work"), 0);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(rowOf("Work"), 0));
    ASSERT_EQ(stack().size(), 2u);
    auto folderScreen = std::dynamic_pointer_cast<SafeMediaViewController>(stack()[1]);
    ASSERT_TRUE(folderScreen);
    EXPECT_EQ(folderScreen->title(), "Work");
    EXPECT_EQ(crumbs(), 2u);
    EXPECT_FALSE(detail()->restoring());
    // The side bar was told the root folder's row: the arrow's position is that row's middle.
    EXPECT_GT(list->lastSelectedYPosition() + 1, 0);

    // The last crumb opens the side bar overlay; an earlier one pops to its screen.
    int overlays = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(&overlays, kRootViewControllerShowMasterPopoverNotification,
                                                         nullptr, [&overlays](const fnd::Notification&) { ++overlays; });
    auto bar = detail()->detailView()->breadcrumbBar();
    detail()->breadcrumbSelectedNavigationItem(bar->items().back());
    EXPECT_EQ(overlays, 1);
    detail()->breadcrumbSelectedNavigationItem(bar->items().front());
    settle(0.6);
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(crumbs(), 1u);
    fnd::NotificationCenter::defaultCenter().removeObserver(&overlays);

    // The conversion row's token opens the conversion list whatever the language says.
    detail()->masterViewSelectedStreamingTitle(std::string(iPadMasterViewController::kConversionToken));
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ConvertViewController>(stack()[0]));
    // Titled "ConversionTitle" by the pane, then "Conversion" by the screen as its view loads.
    EXPECT_EQ(stack()[0]->title(), "Conversion");
    detail()->masterViewSelectedStreamingTitle(std::nullopt);
    EXPECT_TRUE(std::dynamic_pointer_cast<StreamRootFoldersViewController>(stack()[0]));
    // Any other title changes nothing.
    detail()->masterViewSelectedStreamingTitle(std::string("Elsewhere"));
    EXPECT_TRUE(std::dynamic_pointer_cast<StreamRootFoldersViewController>(stack()[0]));

    EXPECT_EQ(detail()->mediaControllerPlayFile(nullptr), false);
}

TEST_F(PanesTest, EditModeFadesTheTrailAndMasksTheSideBar) {
    unlockAnn({"Holiday"});
    master()->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(0.5);
    auto view = detail()->detailView();
    EXPECT_EQ(view->editButton()->titleForState(ui::ControlStateNormal),
              fnd::text::uppercaseString(fnd::localized("Edit")));
    EXPECT_EQ(view->editButton()->titleForState(ui::ControlStateSelected), "DONE");

    view->editButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(0.5);
    EXPECT_TRUE(detail()->isEditMode());
    EXPECT_EQ(view->editButton()->titleLabel()->text(), "DONE");
    view->editButton()->layoutIfNeeded();
    EXPECT_GE(view->editButton()->titleLabel()->frame().minX(), 0) << "the title fits its face";
    EXPECT_LE(view->editButton()->titleLabel()->frame().maxX(), view->editButton()->bounds().width());
    // A screen whose last item went away can no longer edit: the button is switched off while edit
    // mode lasts, and still reads as the way out of it.
    view->editButton()->setEnabled(false);
    EXPECT_EQ(view->editButton()->titleLabel()->text(), "DONE");
    view->editButton()->setEnabled(true);
    EXPECT_EQ(view->breadcrumbBar()->leftAccessoryViews().front(), view->selectButton());
    EXPECT_DOUBLE_EQ(master()->masterView()->maskView()->alpha(), iPadMasterView::kMaskAlpha);
    EXPECT_DOUBLE_EQ(view->addButton()->alpha(), 0.2);

    // A tap on the mask ends it.
    master()->masterView()->maskView()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(0.5);
    EXPECT_FALSE(detail()->isEditMode());
    EXPECT_EQ(view->breadcrumbBar()->leftAccessoryViews().front(), view->sidebarButton());
    EXPECT_DOUBLE_EQ(master()->masterView()->maskView()->alpha(), 0);

    // Showing another screen ends it too.
    detail()->enableEditMode();
    settle(0.5);
    master()->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(0.5);
    EXPECT_FALSE(detail()->isEditMode());

    // The importing button carries one spinner however often it is asked.
    view->showImportBusy();
    view->showImportBusy();
    int spinners = 0;
    for (const auto& subview : view->importingBusyButton()->subviews())
        spinners += subview->tag() == iPadDetailView::kImportBusyTag ? 1 : 0;
    EXPECT_EQ(spinners, 1);
}

TEST_F(PanesTest, TheArrowSlidesOrShrinksToTheRowShown) {
    unlockAnn({"Holiday"});
    master()->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(1);
    auto arrow = detail()->detailView()->arrowImageView();
    ASSERT_TRUE(arrow->image());
    const double row = master()->yPositionForLocalLibrary();
    ASSERT_GT(row, 0);
    const double h = arrow->image()->size().height;
    EXPECT_DOUBLE_EQ(arrow->frame().y() + h / 2, row + arrow->viewOffset().height);

    // Shrinking away and growing back at the row.
    arrow->setAnimationType(QNArrowView::ShrinkAndGrow);
    arrow->setFrame(gfx::Rect(0, 0, arrow->frame().width(), h));
    detail()->updateSideBarArrow();
    clock.advance(0.1);
    EXPECT_LT(arrow->layer()->presentationLayer()->opacity(), 1);
    settle(0.6);
    EXPECT_DOUBLE_EQ(arrow->alpha(), 1);
    EXPECT_DOUBLE_EQ(arrow->frame().y() + h / 2, row + arrow->viewOffset().height);

    // It points out of the detail's left edge at the side bar: with the detail filling the
    // screen there is none beside it, and no sliver of the arrow shows at the screen's edge.
    landscape();
    ASSERT_GT(detailFrame().x(), 0);
    EXPECT_FALSE(arrow->isHidden());
    portrait();
    ASSERT_EQ(detailFrame().x(), 0);
    EXPECT_TRUE(arrow->isHidden());
    landscape();
    EXPECT_FALSE(arrow->isHidden());
}

TEST_F(PanesTest, TheDelegateAnswersForTheIPad) {
    auto ann = account("Ann", "1234");
    launchPad();
    // While the entry screen exists custom alerts go into it.
    ASSERT_TRUE(lock().keypadViewController());
    EXPECT_EQ(pad()->containerViewForCustomAlertView(), lock().keypadViewController()->view());
    EXPECT_FALSE(pad()->currentMediaViewController());
    unlockWith("1234");
    ASSERT_TRUE(root());
    auto browsing = std::make_shared<MediaViewController>();
    detail()->setNewRootController(browsing);
    EXPECT_EQ(pad()->currentMediaViewController(), browsing);
    EXPECT_EQ(browsing->delegate().get(), static_cast<MediaViewControllerDelegate*>(detail().get()));
    // Custom alerts take their own place while the vault is open.
    EXPECT_FALSE(pad()->containerViewForCustomAlertView());
    detail()->setNewRootController(std::make_shared<ui::ViewController>());
    EXPECT_FALSE(pad()->currentMediaViewController()) << "not a browsing screen";
}

TEST_F(PanesTest, ASavedAreaThatWasSwitchedOffRestoresTheLibraryRoot) {
    struct Case {
        int savedType;
        bool streaming;
        bool syncHidden;
    };
    for (const Case c : {Case{QNUIStatePreserver::Conversion, false, false}, Case{QNUIStatePreserver::Shared, true, true}}) {
        SCOPED_TRACE(c.savedType);
        startOver();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        auto ann = account("Ann", "1234");
        ann->setStreamingEnabled(c.streaming);
        ann->setMorwenthDisabled(c.syncHidden);
        ann->setPreservationViewType(c.savedType);
        launchPad();
        unlockWith("1234");
        ASSERT_TRUE(root());
        ASSERT_EQ(stack().size(), 1u);
        auto screen = std::dynamic_pointer_cast<RootFoldersViewController>(stack()[0]);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(std::dynamic_pointer_cast<TBSyncRootFoldersViewController>(screen));
        EXPECT_EQ(screen->fileSystemTypes(), SafeMediaViewController::kFileSystemLocal);
    }
}

TEST_F(PanesTest, ASavedFolderComesBackAsTwoScreensWithBothCrumbs) {
    auto ann = account("Ann", "1234");
    fnd::FileManager::createDirectory(mediaFolder(ann->identifier()) + "/Holiday", true);
    ann->setPreservationViewType(QNUIStatePreserver::Library);
    ann->setPreservationPath("/Holiday");
    launchPad();
    unlockWith("1234");
    ASSERT_TRUE(root());
    ASSERT_EQ(stack().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<RootFoldersViewController>(stack()[0]));
    EXPECT_EQ(stack()[1]->title(), "Holiday");
    EXPECT_EQ(crumbs(), 2u);
    // Saving reaches the top screen through the pane's navigation, as the preserver asks for it.
    auto answer = detail()->perform("mediaNavigationController");
    const auto* navigation = std::any_cast<std::shared_ptr<LayeredNavigationController>>(&answer.value);
    ASSERT_TRUE(navigation);
    EXPECT_EQ(*navigation, detail()->mediaNavigationController());
    // The top screen hears the restore; the arrow points at the folder's row.
    EXPECT_GT(detail()->detailView()->arrowImageView()->frame().y(), 0);
}

} // namespace
