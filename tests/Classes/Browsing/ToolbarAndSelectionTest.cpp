// The iPhone toolbar, multi-selection and its Select sheet, the long-press menu, the delete
// confirmation, the reload held back by an item's menu and the loading view's help button.

#include "BrowsingFixture.h"

#include "Classes/Browsing/ToolbarStatusView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationItem.h"

using namespace browsingtest;

namespace {

// A screen whose flags and hooks the test sets.
class ToolScreen : public ScriptedScreen {
public:
    bool menu = true;
    std::vector<std::shared_ptr<File>> edited;
    void allow(bool imports, bool settings) {
        auto capabilities = this->capabilities();
        capabilities.import = imports;
        capabilities.accessSettings = settings;
        setCapabilities(std::move(capabilities));
    }
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>&) override {
        if (!menu) return {};
        return {HXActionSheetItem::actionWithTitle("Rename", [] {})};
    }
    void inLineEdit(const std::shared_ptr<File>& file, bool) override { edited.push_back(file); }
};

class ToolbarAndSelectionTest : public BrowsingTest {
protected:
    explicit ToolbarAndSelectionTest(fnd::InterfaceIdiom idiom = fnd::InterfaceIdiom::Phone) : BrowsingTest(idiom) {}

    std::shared_ptr<ToolScreen> shown(MediaViewController::FileList list) {
        auto screen = std::make_shared<ToolScreen>();
        screen->loadState().setRequiresConnection(false);
        screen->background = false;
        screen->queueResult(std::move(list));
        window = makeWindow();
        nav = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(nav);
        pump();
        window->layoutIfNeeded();
        return screen;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HXNavigationController> nav;
};

TEST_F(ToolbarAndSelectionTest, TheToolbarFollowsImportAndSettings) {
    auto screen = shown(items(3));
    struct Case {
        bool imports, settings;
        std::size_t count;
    };
    for (const auto& c : {Case{true, true, 9}, Case{false, true, 7}, Case{true, false, 8}, Case{false, false, 6}}) {
        SCOPED_TRACE(std::to_string(c.imports) + std::to_string(c.settings));
        screen->allow(c.imports, c.settings);
        screen->toolbar().setUpFor(*screen);
        const auto& bar = screen->toolbarItems();
        ASSERT_EQ(bar.size(), c.count);
        EXPECT_EQ(bar[0], screen->toolbar().sortButton());
        EXPECT_EQ(bar[1]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
        EXPECT_EQ(bar[2], screen->toolbar().viewStyleButton());
        EXPECT_EQ(bar[4], screen->toolbar().toolbarStatusButton());
        EXPECT_TRUE(std::dynamic_pointer_cast<ToolbarStatusView>(bar[4]->customView()));
        EXPECT_EQ(bar[5], screen->toolbar().spacer());
        const bool hasAdd = std::find(bar.begin(), bar.end(), screen->toolbar().addButton()) != bar.end();
        EXPECT_EQ(hasAdd, c.imports);
        EXPECT_EQ(bar.back() == screen->toolbar().settingsButton(), c.settings);
        if (!c.settings && !c.imports) {
            EXPECT_EQ(bar.back(), screen->toolbar().spacer());
        }
    }
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->toolbar().multiSelectButton());
    // Automatic style: the button switches to grid.
    screen->setViewStyle(MediaViewController::ViewStyleAutomatic);
    screen->actionViewStyleButton(nullptr);
    EXPECT_EQ(screen->presentation().viewStyle(), MediaViewController::ViewStyleGrid);
}

TEST_F(ToolbarAndSelectionTest, SelectHelpersWorkOnTheShownItemsThatMaySelect) {
    auto p1 = std::make_shared<Picture>(), p2 = std::make_shared<Picture>();
    auto v1 = std::make_shared<Video>();
    auto locked = item("remote folder", true); // a folder not on the device may not be selected
    auto screen = shown({p1, p2, v1, locked});
    screen->setTagging(true, true);
    EXPECT_TRUE(screen->selection().active());
    EXPECT_TRUE(screen->loadState().preventLoading()) << "loads wait while selecting";
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), screen->toolbar().selectionButton());

    screen->multiSelectedFile(p1);
    screen->multiSelectedFile(v1);
    pickFromSelectSheet(*screen, "Select All");
    EXPECT_EQ(screen->selection().items(), (MediaViewController::FileList{p1, v1, p2}));
    EXPECT_EQ(locked->tagged(), 0);
    // Turning it on again keeps the selection.
    screen->setTagging(true, true);
    EXPECT_EQ(screen->selection().items().size(), 3u);

    pickFromSelectSheet(*screen, "Select None");
    EXPECT_TRUE(screen->selection().items().empty());
    EXPECT_EQ(p1->tagged(), 0);

    // Under "Photos" the helpers leave the video alone.
    screen->multiSelectedFile(v1);
    screen->listing().setFilter(MediaViewController::MediaFilterPhotos);
    screen->listing().applyFilter();
    screen->multiSelectedFile(p1);
    pickFromSelectSheet(*screen, "Invert Selection");
    EXPECT_EQ(screen->selection().items(), (MediaViewController::FileList{v1, p2}));
    EXPECT_EQ(v1->tagged(), 1);
    pickFromSelectSheet(*screen, "Select None");
    EXPECT_EQ(screen->selection().items(), (MediaViewController::FileList{v1}));

    screen->actionSelectMore(nullptr);
    ASSERT_TRUE(screen->actionSheets().currentActionSheet());
    EXPECT_EQ(screen->actionSheets().currentActionSheet()->title(), "Select");
    EXPECT_EQ(screen->actionSheets().currentActionSheet()->items().size(), 4u);
    EXPECT_FALSE(screen->actionSheets().actionSheetIsFileContext());

    tapDone(*screen);
    EXPECT_FALSE(screen->selection().active());
    EXPECT_FALSE(screen->loadState().preventLoading());
    EXPECT_EQ(v1->tagged(), 0);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->toolbar().multiSelectButton());
}

TEST_F(ToolbarAndSelectionTest, ALongPressEditsWhileSelectingAndOpensTheMenuOtherwise) {
    auto folder = item("Trips", true);
    auto job = std::make_shared<ConvertFile>();
    job->setName("clip.avi");
    auto screen = shown({folder, job});
    screen->selectedFileLongPress(folder, nullptr);
    ASSERT_TRUE(screen->actionSheets().currentActionSheet());
    EXPECT_EQ(screen->actionSheets().currentActionSheet()->title(), "Trips");
    EXPECT_EQ(screen->actionSheets().currentActionSheet()->items().size(), 2u) << "the entries and cancel";
    EXPECT_TRUE(screen->actionSheets().actionSheetIsFileContext());

    // A reload asked for meanwhile waits for the menu, then runs when it closes.
    const int loads = screen->loads;
    screen->reloadData();
    EXPECT_EQ(screen->loads, loads);
    EXPECT_TRUE(screen->loadState().deferedLoadPending());
    screen->actionSheets().hxActionSheetDidDismissWithButtonIndex(*screen->actionSheets().currentActionSheet(), 0);
    EXPECT_FALSE(screen->actionSheets().currentActionSheet());
    EXPECT_EQ(screen->loads, loads + 1);
    EXPECT_FALSE(screen->loadState().deferedLoadPending());

    screen->setTagging(true, true);
    screen->selectedFileLongPress(folder, nullptr);
    EXPECT_EQ(screen->edited, (MediaViewController::FileList{folder}));
    EXPECT_FALSE(screen->actionSheets().currentActionSheet());
    screen->selectedFileLongPress(job, nullptr);
    EXPECT_TRUE(screen->actionSheets().currentActionSheet()) << "a conversion job opens its menu";

    // With no entries no menu shows.
    tapDone(*screen);
    screen->actionSheets().hxActionSheetDidDismissWithButtonIndex(*screen->actionSheets().currentActionSheet(), 0);
    screen->menu = false;
    screen->selectedFileLongPress(folder, nullptr);
    EXPECT_FALSE(screen->actionSheets().currentActionSheet());
}

TEST_F(ToolbarAndSelectionTest, AReloadHeldByTheMenuOutlivesAHoldOnLoadsEndingMeanwhile) {
    auto folder = item("Trips", true);
    auto screen = shown({folder});
    screen->selectedFileLongPress(folder, nullptr);
    ASSERT_TRUE(screen->actionSheets().currentActionSheet());
    const int loads = screen->loads;
    screen->reloadData();
    // Loads are held and let go while the menu is still open: the reload waits on for the menu.
    screen->setPreventLoading(true);
    screen->setPreventLoading(false);
    EXPECT_EQ(screen->loads, loads);
    EXPECT_TRUE(screen->loadState().deferedLoadPending());
    screen->actionSheets().hxActionSheetDidDismissWithButtonIndex(*screen->actionSheets().currentActionSheet(), 0);
    EXPECT_EQ(screen->loads, loads + 1);
    EXPECT_FALSE(screen->loadState().deferedLoadPending());
}

TEST_F(ToolbarAndSelectionTest, TheHelpButtonShowsAfterTheDelayUnlessAConnectionComesFirst) {
    Relaymark::sharedInstance().setApplicationProperties({{"connectionHelpDelay", fnd::Value(3)}});
    for (bool connect : {false, true}) {
        SCOPED_TRACE(connect);
        auto screen = makeScreen();
        screen->loadState().setRequiresConnection(true);
        InterfaceEngine::sharedInstance().setStatus(InterfaceEngine::kInterfaceStatusConnecting);
        screen->loadingViews().updateLoadingState();
        pump();
        ASSERT_TRUE(screen->loadingViews().loadingView());
        EXPECT_TRUE(screen->loadingViews().queuedHelpButton());
        screen->loadingViews().queueHelpButton(); // queued once only
        clock.advance(2.5);
        pump();
        EXPECT_FALSE(screen->loadingViews().loadingView()->helpFile());
        if (connect) screen->loadingViews().cancelHelpButton();
        clock.advance(0.6);
        pump();
        if (connect)
            EXPECT_FALSE(screen->loadingViews().loadingView()->helpFile());
        else
            EXPECT_EQ(screen->loadingViews().loadingView()->helpFile(), "info-slide-streaming");
        EXPECT_FALSE(screen->loadingViews().queuedHelpButton());
    }
    Relaymark::sharedInstance().setApplicationProperties({});
}

class ToolbarAndSelectionPadTest : public ToolbarAndSelectionTest {
protected:
    ToolbarAndSelectionPadTest() : ToolbarAndSelectionTest(fnd::InterfaceIdiom::Pad) {}
};

TEST_F(ToolbarAndSelectionPadTest, ADeleteWithoutASenderAsksThroughAnAlert) {
    auto screen = shown(items(2));
    EXPECT_TRUE(screen->toolbarItems().empty()) << "no toolbar on the iPad frame";
    bool deleted = false;
    screen->actionSheets().showDeleteMessage("Delete 2 items?", "Confirm Delete", [&] { deleted = true; }, nullptr);
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Delete 2 items?");
    ASSERT_EQ(alert->buttonTitleAtIndex(1), fnd::localized("Delete"));
    alert->buttonAtIndex(1)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    clock.advance(1);
    pump();
    EXPECT_TRUE(deleted);

    auto anchor = std::make_shared<ui::View>(gfx::Rect(10, 10, 40, 40));
    window->rootViewController()->view()->addSubview(anchor);
    deleted = false;
    screen->actionSheets().showDeleteMessage("Delete 1 item?", "Confirm Delete", [&] { deleted = true; }, anchor);
    EXPECT_EQ(MessageAlert::lastAlert(), alert) << "a sheet from the sender instead";
}

} // namespace
