// The vault folder screen drawn on both device frames, under folder-screens/ in the build folder:
// a folder as a list and as a grid, an empty folder, and the Add menu.

#include "SafeMediaFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Look.h"
#include "support/Pixels.h"

#include <algorithm>
#include <cmath>

using namespace safemediatest;

namespace {

class SafeMediaScreenshotsTest : public SafeMediaTest {
protected:
    // A folder of photos ImageMagick draws, and two sub-folders.
    std::shared_ptr<Folder> fillFolder() {
        auto trip = makeFolder("Summer Trip");
        for (int i = 0; i < 7; ++i) {
            const auto picture = makePicture("shot" + std::to_string(i) + ".jpg", 320, 240,
                                             "-swirl " + std::to_string(60 * i) + " -modulate 100," + std::to_string(60 + 10 * i));
            fnd::FileManager::copyItem(picture, libraryPath("Summer Trip/IMG_" + std::to_string(100 + i) + ".jpg"));
        }
        Folder::folderWithPath("Summer Trip/Beach", library, cache);
        Folder::folderWithPath("Summer Trip/Old Town", library, cache);
        return trip;
    }
    void settleThumbnails(const std::shared_ptr<SafeMediaViewController>& screen) {
        for (int i = 0; i < 20; ++i) {
            screen->thumbnails().check();
            fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
            settle(0.3);
        }
    }
};

} // namespace

TEST_F(SafeMediaScreenshotsTest, FolderAsListAndGridEmptyFolderAndAddMenu) {
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto trip = fillFolder();
        auto screen = open(trip);
        screen->setTitle("Summer Trip");
        ASSERT_EQ(screen->listing().files().size(), 9u);
        screen->setViewStyle(MediaViewController::ViewStyleGrid);
        settleThumbnails(screen);
        write("folder-grid-" + frameName());
        screen->setViewStyle(MediaViewController::ViewStyleList);
        settleThumbnails(screen);
        EXPECT_TRUE(screen->presentation().listViewController());
        write("folder-list-" + frameName());

        // The Add button's place at the foot of the screen: the iPad's menu points at it.
        const auto bounds = window->bounds();
        auto anchor = std::make_shared<ui::View>(
            gfx::Rect{bounds.size.width - 120, bounds.size.height - 160, 44, 44});
        window->addSubview(anchor);
        screen->actionAdd(anchor);
        settle();
        ASSERT_TRUE(screen->actionSheets().currentActionSheet());
        write("add-menu-" + frameName());
        screen->actionSheets().currentActionSheet()->dismissAnimated(false);
        settle();

        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto empty = open(makeFolder(tablet ? "Empty Pad" : "Empty"));
        empty->setTitle("Empty");
        settle();
        EXPECT_TRUE(empty->loadingViews().messageView());
        write("folder-empty-" + frameName());
    }
}

namespace {

gfx::Pixel pixelOf(const gfx::Color& c) {
    auto channel = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {channel(c.red()), channel(c.green()), channel(c.blue()), channel(c.alpha())};
}

// The first grid row's background, found in the window.
ui::View::Ptr firstRowBackground(const ui::View::Ptr& view) {
    if (view->className() == "GridRowBackgroundView") return view;
    for (const auto& child : view->subviews())
        if (auto found = firstRowBackground(child)) return found;
    return nullptr;
}

} // namespace

// Behind the grid, between its rows and the filter header and below the count line, the folder
// screen shows the background of its theme's family: a light theme is not left with a black body.
TEST_F(SafeMediaScreenshotsTest, FolderBodyIsTheThemeFamilysBackground) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        ui::look::Family family;
        double bottomBars;
    };
    for (const Case& c : {Case{fnd::InterfaceIdiom::Phone, ui::look::Family::Dark, 44},
                          Case{fnd::InterfaceIdiom::Pad, ui::look::Family::Light, 0}}) {
        useFrame(c.idiom);
        SCOPED_TRACE(frameName());
        const auto picture = makePicture("one.jpg", 320, 240, "-swirl 90");
        const std::string name = pad() ? "Body Pad" : "Body";
        auto folder = makeFolder(name, 2, picture);
        Folder::folderWithPath(name + "/Inner", library, cache); // two kinds: the filter header shows
        auto screen = open(folder);
        screen->setViewStyle(MediaViewController::ViewStyleGrid);
        settle();
        ASSERT_TRUE(screen->mediaView()->headerView()) << "the filter header is up";
        auto row = firstRowBackground(window);
        ASSERT_TRUE(row);
        const gfx::Rect rowFrame = row->convertRectToView(row->bounds(), window.get());
        const auto header = screen->mediaView()->headerView();
        const gfx::Rect headerFrame = header->convertRectToView(header->bounds(), window.get());
        backend::Headless headless;
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        const gfx::Pixel body = pixelOf(ui::look::color("BackgroundColor", c.family));
        const double x = window->bounds().width() / 2;
        ASSERT_GT(rowFrame.minY(), headerFrame.maxY()) << "a strip lies between the header and the first row";
        EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, x, (headerFrame.maxY() + rowFrame.minY()) / 2), body, 3))
            << "the strip under the filter header";
        EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 4, window->bounds().height() - c.bottomBars - 10), body, 3))
            << "below the count line";
    }
}
