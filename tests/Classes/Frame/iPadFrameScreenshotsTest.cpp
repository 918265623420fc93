// The iPad split frame as the owner sees it, drawn headless into ipad-frame/ beside the test
// program, in each "ui" theme: landscape with the side bar and with the detail pane at full width,
// portrait with the side bar over the pane, edit mode with the side bar masked, and a trail of
// three crumbs.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Frame/iPadFrameFixture.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Platform/Backend/Headless.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"

#include <cmath>

namespace {

using frametest::iPadFrameTest;
using frametest::variety;

class iPadFrameScreenshotsTest : public iPadFrameTest {
protected:
    gfx::Image::Ptr shoot(const std::string& name) {
        backend::Headless headless;
        auto shot = headless.uprightScreenshot();
        EXPECT_TRUE(headless.writeUprightPNG((testsupport::screenshotFolder("ipad-frame") / (name + ".png")).string()));
        return shot;
    }
};

TEST_F(iPadFrameScreenshotsTest, TheSplitFrameInEachThemeAndOrientation) {
    for (const std::string theme : {"aluminium", "default-iphone"}) {
        SCOPED_TRACE(theme);
        startOver();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        auto ann = account("Ann", "1234");
        ann->setIPadUIThemeIdentifier(theme);
        for (const char* name : {"Holiday", "Family", "Receipts", "Work"})
            fnd::FileManager::createDirectory(mediaFolder(ann->identifier()) + "/" + name, true);
        fnd::FileManager::createDirectory(mediaFolder(ann->identifier()) + "/Holiday/Beach", true);
        launchPad();
        unlockWith("1234");
        ASSERT_TRUE(root());
        landscape();
        master()->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        settle(1);

        auto shot = shoot(theme + "-landscape");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->size(), gfx::Size(1024, 768)) << "the picture stands as the device lies";
        EXPECT_GT(variety(shot), 0.004);

        root()->actionSidebarButton();
        settle(0.5);
        EXPECT_GT(variety(shoot(theme + "-landscape-full-width")), 0.004);
        root()->actionSidebarButton();
        settle(0.5);

        // A trail of three crumbs: the library, a folder, a folder in it.
        auto list = master()->localRootFolderViewController();
        int holiday = 0;
        for (std::size_t i = 0; i < master()->localRootFolders().size(); ++i)
            if (master()->localRootFolders()[i]->name() == "Holiday") holiday = int(i);
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(holiday, 0));
        settle(0.5);
        auto top = std::dynamic_pointer_cast<SafeMediaViewController>(detail()->mediaNavigationController()->topViewController());
        ASSERT_TRUE(top && top->folder());
        auto beach = std::make_shared<Folder>(top->folder()->path() + "/Beach", top->folder()->fileStore(),
                                              QNFileSystem::currentAccountFileSystem()->cacheFileStore());
        auto inner = std::make_shared<SafeMediaViewController>(beach);
        inner->setTitle("Beach");
        detail()->mediaNavigationController()->pushViewController(inner, true);
        settle(1);
        EXPECT_EQ(detail()->detailView()->breadcrumbBar()->items().size(), 3u);
        EXPECT_GT(variety(shoot(theme + "-landscape-trail")), 0.004);

        detail()->enableEditMode();
        settle(0.6);
        EXPECT_EQ(detail()->detailView()->editButton()->titleLabel()->text(), "DONE")
            << "the empty folder cannot edit, yet the button ends edit mode under its own title";
        EXPECT_GT(variety(shoot(theme + "-landscape-edit")), 0.004);
        detail()->disableEditMode();
        settle(0.6);

        portrait();
        auto standing = shoot(theme + "-portrait");
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->size(), gfx::Size(768, 1024));
        root()->actionSidebarButton();
        settle(0.6);
        EXPECT_GT(variety(shoot(theme + "-portrait-overlay")), 0.004);
        root()->hideMasterPopover(false);
        settle(0.5);
    }
}

// The pane's bar in each theme: the text buttons (Select, Edit) show their titles whole and
// centred on a plain face, and every crumb's title sits centred on its stretch of trail.
TEST_F(iPadFrameScreenshotsTest, BarTitlesSitWholeAndCentredOnTheirFaces) {
    for (const std::string theme : {"aluminium", "default-iphone"}) {
        SCOPED_TRACE(theme);
        startOver();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        auto ann = account("Ann", "1234");
        ann->setIPadUIThemeIdentifier(theme);
        fnd::FileManager::createDirectory(mediaFolder(ann->identifier()) + "/Holiday", true);
        launchPad();
        unlockWith("1234");
        ASSERT_TRUE(root());
        landscape();
        master()->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        settle(1);

        const auto view = detail()->detailView();
        for (const auto& button : {view->editButton(), view->selectButton()}) {
            SCOPED_TRACE(*button->titleForState(ui::ControlStateNormal));
            button->layoutIfNeeded();
            const auto label = button->titleLabel();
            const gfx::Rect face = button->bounds();
            const gfx::Rect title = label->frame();
            EXPECT_GE(title.height(), std::floor(label->font()->lineHeight())) << "the title is not cut";
            EXPECT_GE(title.minY(), face.minY());
            EXPECT_LE(title.maxY(), face.maxY());
            EXPECT_NEAR(title.midY(), face.midY(), 1) << "centred on the face";
            // The face behind the title is plain: its middle row is one colour from end to end,
            // with no picture stretched across under the text.
            label->setHidden(true);
            auto picture = testsupport::picture(*button);
            label->setHidden(false);
            ASSERT_TRUE(picture);
            const gfx::Pixel middle = testsupport::pixelAt(*picture, face.midX(), face.midY());
            const int odd = testsupport::countPixels(
                *picture, gfx::Rect(8, std::floor(face.midY()), face.width() - 16, 1),
                [&](gfx::Pixel p) { return !testsupport::closeTo(p, middle, 6); });
            EXPECT_EQ(odd, 0) << "the face is plain under the title";
        }

        const auto bar = view->breadcrumbBar();
        ASSERT_FALSE(bar->buttons().empty());
        const auto trail = bar->startCapImageView();
        const gfx::Rect trailFrame = trail->convertRectToView(trail->bounds(), bar.get());
        for (const auto& crumb : bar->buttons()) {
            crumb->layoutIfNeeded();
            const auto label = crumb->titleLabel();
            const gfx::Rect title = label->convertRectToView(label->bounds(), bar.get());
            SCOPED_TRACE(label->text());
            EXPECT_NEAR(title.midY(), trailFrame.midY(), 1) << "the crumb's title is centred on the trail";
            EXPECT_GE(title.minY(), trailFrame.minY());
            EXPECT_LE(title.maxY(), trailFrame.maxY());
        }
    }
}

// The library's root grid opens with the recently viewed strip and the grid's search bar scrolled
// away: nothing stands under the pane's bar, and the first row of folders starts at the top of the
// pane, whole. A pull down the pane brings the strip back, then the search bar below it.
TEST_F(iPadFrameScreenshotsTest, TheRootGridOpensWithItsFirstRowInFull) {
    auto ann = account("Ann", "1234");
    ann->setIPadUIThemeIdentifier("aluminium");
    for (const char* name : {"Holiday", "Family", "Receipts"})
        fnd::FileManager::createDirectory(mediaFolder(ann->identifier()) + "/" + name, true);
    launchPad();
    unlockWith("1234");
    ASSERT_TRUE(root());
    landscape();
    master()->localLibraryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(1);

    auto screen = std::dynamic_pointer_cast<MediaViewController>(detail()->mediaNavigationController()->topViewController());
    ASSERT_TRUE(screen);
    auto media = screen->mediaView();
    ASSERT_TRUE(media && media->headerView()) << "the strip is the screen's header";
    const auto strip = media->headerView();
    auto content = screen->presentation().selectedViewController();
    ASSERT_TRUE(content && content->searchBar()) << "the grid is headed by its search bar";
    const auto bar = content->searchBar();
    auto inPane = [&](const ui::View::Ptr& view) { return view->convertRectToView(view->bounds(), media.get()); };

    std::function<ui::View::Ptr(const ui::View::Ptr&)> firstCell = [&](const ui::View::Ptr& view) -> ui::View::Ptr {
        if (view->className() == "GridFolderCell") return view;
        for (const auto& child : view->subviews())
            if (auto found = firstCell(child)) return found;
        return nullptr;
    };
    auto cell = firstCell(media);
    ASSERT_TRUE(cell);
    EXPECT_LE(strip->frame().maxY(), 0) << "no part of the strip stands in the pane";
    EXPECT_TRUE(!bar->window() || inPane(bar).maxY() <= 0) << "nor of the search bar";
    EXPECT_GE(inPane(cell).minY(), 0) << "the first row is whole";
    EXPECT_LT(inPane(cell).minY(), 20) << "and starts at the top of the pane";
    shoot("aluminium-root-grid");

    // A finger pulls the grid down by more than the strip and the bar together, then lifts.
    auto window = delegate->window();
    ASSERT_TRUE(window);
    const double x = media->bounds().width() / 2;
    const gfx::Point from = media->convertPointToView({x, 200}, nullptr);
    const gfx::Point to = media->convertPointToView({x, 600}, nullptr);
    testsupport::Finger finger(window);
    finger.down(from);
    for (int step = 1; step <= 20; ++step) {
        clock.advance(0.02);
        finger.move({from.x + (to.x - from.x) * step / 20, from.y + (to.y - from.y) * step / 20});
    }
    finger.up();
    settle(2);

    EXPECT_EQ(strip->frame().minY(), 0) << "the strip is back, whole, at the top of the pane";
    EXPECT_EQ(strip->alpha(), 1);
    ASSERT_TRUE(bar->window()) << "the grid hosts its search bar again";
    const gfx::Rect shown = inPane(bar);
    EXPECT_GE(shown.minY(), strip->frame().maxY()) << "the search bar lies below the strip, reachable";
    EXPECT_LE(shown.maxY(), media->bounds().height());
    EXPECT_EQ(bar->alpha(), 1) << "and is drawn in full";
    EXPECT_GE(inPane(cell).minY(), shown.maxY()) << "the first row follows the bar";
    shoot("aluminium-root-grid-pulled");
}

} // namespace
