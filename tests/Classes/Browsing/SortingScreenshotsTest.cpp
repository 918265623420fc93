// A folder screen as a person sees the work of sorting and selecting, on both device frames in
// their themes: the toolbar with its status line and the count footer, the sort options, a
// multi-selection with the Select sheet, and an item's long-press menu. The pictures go to
// sorting/ beside the test program; the tests check that each part is on screen.

#include "BrowsingFixture.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/SortOption.h"
#include "Classes/Browsing/SortOptionsView.h"
#include "Classes/Browsing/ToolbarStatusView.h"
#include "Classes/Browsing/TotalCountView.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"

#include "support/Screenshots.h"

using namespace browsingtest;

namespace {

// A vault folder's screen with pictures of its own and a long-press menu.
class FolderScreen : public ScriptedScreen {
public:
    std::map<const File*, gfx::Image::Ptr> thumbnails;
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override { return thumbnails[file.get()]; }
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>&) override {
        return {HXActionSheetItem::actionWithTitle("Rename", [] {}), HXActionSheetItem::actionWithTitle("Move", [] {}),
                HXActionSheetItem::actionWithTitle("Share", [] {}),
                HXActionSheetItem::actionWithTitle("Delete", nullptr, 2, true, [] {})};
    }
};

class SortingScreenshotsTest : public BrowsingScreensTest {
protected:
    ~SortingScreenshotsTest() override { AssetImportManager::sharedInstance().endImportForTesting(); }

    std::shared_ptr<FolderScreen> folderScreen() {
        auto screen = std::make_shared<FolderScreen>();
        screen->loadState().setRequiresConnection(false);
        screen->background = false;
        MediaViewController::FileList list;
        int n = 0;
        for (const char* name : {"Harbour.jpg", "Market.jpg", "Kite.png", "Lighthouse.jpg"}) {
            auto p = std::make_shared<Picture>();
            p->setFilename(name);
            p->setName(name);
            p->setIsVideo(false);
            p->setDate(fnd::Date::fromUnix(1'690'000'000 + 86'400 * n));
            screen->thumbnails[p.get()] = bandedThumbnail(n++);
            list.push_back(p);
        }
        for (const char* name : {"Birthday.mov", "Surf lesson.mp4"}) {
            auto v = std::make_shared<Video>();
            v->setFilename(name);
            v->setName(name);
            v->setDuration(95 + 300 * n);
            screen->thumbnails[v.get()] = bandedThumbnail(n++);
            list.push_back(v);
        }
        auto trips = std::make_shared<Folder>();
        trips->setTitle("Trips");
        trips->setName("Trips");
        list.insert(list.begin(), trips);
        screen->queueResult(list);
        screen->ownState->setViewStyle(MediaViewController::ViewStyleList);
        screen->listing().setSortOptions({SortOption::make(0, "Z-A", "A-Z"), SortOption::make(1, "Date", "Date"),
                                SortOption::make(2, "Size", "Size"), SortOption::make(4, "Custom")});
        return screen;
    }
    std::shared_ptr<FolderScreen> show(const std::shared_ptr<FolderScreen>& screen) {
        screen->setTitle("Holiday");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(HXNavigationController::withRootViewController(screen));
        settle();
        return screen;
    }
    template <class F> void forEachFrame(F shoot) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
            const bool pad = idiom == fnd::InterfaceIdiom::Pad;
            SCOPED_TRACE(pad ? "ipad" : "iphone");
            window.reset();
            useFrame(idiom);
            HXAppearance::setIsEnabled(true);
            shoot(std::string(pad ? "-ipad" : "-iphone"), pad);
            fnd::NotificationCenter::defaultCenter().post(kHXActionSheetDismissNotification);
            settle();
        }
    }
    void shot(const std::string& name) {
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("sorting") / (name + ".png")).string()));
    }
};

TEST_F(SortingScreenshotsTest, ToolbarStatusLineAndCountFooter) {
    forEachFrame([&](const std::string& device, bool pad) {
        AssetImportManager::sharedInstance().beginImportForTesting();
        AssetImportManager::sharedInstance().reportProgressForTesting(2, 7);
        auto screen = show(folderScreen());
        ASSERT_TRUE(screen->presentation().listViewController());
        EXPECT_EQ(screen->getTotalUnitStringText(), "4 Pictures,2 Videos,1 Folder");
        if (!pad) {
            auto status = std::dynamic_pointer_cast<ToolbarStatusView>(screen->toolbar().toolbarStatusButton()->customView());
            ASSERT_TRUE(status);
            EXPECT_EQ(status->label()->text(), "Importing 3 of 7");
            EXPECT_TRUE(status->window()) << "the status line is on the toolbar";
        }
        shot("toolbar" + device);
        // The count footer closes the list.
        auto table = screen->presentation().listViewController()->tableView();
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height() +
                                                      table->contentInset().bottom)});
        shot("count-footer" + device);
        AssetImportManager::sharedInstance().endImportForTesting();
    });
}

TEST_F(SortingScreenshotsTest, SortOptions) {
    forEachFrame([&](const std::string& device, bool pad) {
        auto screen = show(folderScreen());
        screen->listing().setSortMode(1);
        screen->listing().setSortOrder(0);
        ui::View::Ptr anchor;
        if (pad) {
            anchor = std::make_shared<ui::View>(gfx::Rect(700, 20, 40, 40));
            window->rootViewController()->view()->addSubview(anchor);
        } else {
            anchor = screen->toolbar().sortButton()->customView();
        }
        screen->actionSort(anchor);
        auto popover = screen->sortControls().sortOptionsViewController();
        ASSERT_TRUE(popover);
        EXPECT_TRUE(popover->view()->window()) << "on screen";
        shot("sort-options" + device);
    });
}

TEST_F(SortingScreenshotsTest, MultiSelectionWithTheSelectSheetAndALongPressMenu) {
    forEachFrame([&](const std::string& device, bool pad) {
        auto screen = show(folderScreen());
        screen->setTagging(true, true);
        const auto items = screen->listing().files();
        screen->multiSelectedFile(items[1]);
        screen->multiSelectedFile(items[3]);
        auto anchor = screen->toolbar().selectionButton()->customView();
        screen->actionSelectMore(pad ? anchor : nullptr);
        ASSERT_TRUE(screen->actionSheets().currentActionSheet());
        shot("select-sheet" + device);
        fnd::NotificationCenter::defaultCenter().post(kHXActionSheetDismissNotification);
        settle();
        tapDone(*screen);
        settle();

        auto cell = screen->presentation().listViewController()->cellForFile(items[2]);
        screen->selectedFileLongPress(items[2], cell);
        ASSERT_TRUE(screen->actionSheets().currentActionSheet());
        EXPECT_TRUE(screen->actionSheets().actionSheetIsFileContext());
        shot("long-press-menu" + device);
    });
}

} // namespace
