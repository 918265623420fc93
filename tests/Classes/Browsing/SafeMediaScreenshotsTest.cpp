// The vault folder screen drawn on both device frames, under folder-screens/ in the build folder:
// a folder as a list and as a grid, an empty folder, and the Add menu.

#include "SafeMediaFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "Platform/UIKit/BarButtonItem.h"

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
            screen->checkThumbnails();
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
        ASSERT_EQ(screen->files().size(), 9u);
        screen->setViewStyle(MediaViewController::ViewStyleGrid);
        settleThumbnails(screen);
        write("folder-grid-" + frameName());
        screen->setViewStyle(MediaViewController::ViewStyleList);
        settleThumbnails(screen);
        EXPECT_TRUE(screen->listViewController());
        write("folder-list-" + frameName());

        // The Add button's place at the foot of the screen: the iPad's menu points at it.
        const auto bounds = window->bounds();
        auto anchor = std::make_shared<ui::View>(
            gfx::Rect{bounds.size.width - 120, bounds.size.height - 160, 44, 44});
        window->addSubview(anchor);
        screen->actionAdd(anchor);
        settle();
        ASSERT_TRUE(screen->currentActionSheet());
        write("add-menu-" + frameName());
        screen->currentActionSheet()->dismissAnimated(false);
        settle();

        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto empty = open(makeFolder(tablet ? "Empty Pad" : "Empty"));
        empty->setTitle("Empty");
        settle();
        EXPECT_TRUE(empty->messageView());
        write("folder-empty-" + frameName());
    }
}
