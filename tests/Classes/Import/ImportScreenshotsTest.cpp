// The import screens drawn on both device frames, under import-screens/ in the build folder.
#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Classes/Import/ImportStatusPanelView.h"
#include "Classes/Import/URLImportManager.h"
#include "Classes/Model/QNFileSystem.h"
#include "ImportFixture.h"
#include "Platform/Foundation/NotificationCenter.h"

#include "support/MainLoopWaits.h"

#include <condition_variable>

namespace importtest {
namespace {

class ImportScreenshotsTest : public ImportTest {
protected:
    void fillLibrary() {
        svc::PhotoLibraryAsset::clearThumbnailCacheForTesting();
        for (const auto& [album, seed] : std::vector<std::pair<std::string, int>>{
                 {"Camera Roll", 1}, {"Photo Stream", 2}, {"Album 2", 3}, {"album 10", 4}, {"Zoo", 5}}) {
            const int count = album == "Camera Roll" ? 14 : 2;
            for (int i = 0; i < count; ++i) {
                const std::string path = albumPath(album) + "/IMG_" + std::to_string(100 + i) + ".jpg";
                testsupport::runCommand("/usr/bin/convert -size 200x150 plasma:fractal -seed " +
                                        std::to_string(seed * 100 + i) + " " + testsupport::shellQuote(path) +
                                        " 2>/dev/null");
            }
        }
        testsupport::makeClip(albumPath("Camera Roll"), {.name = "IMG_200.mov", .width = 160, .height = 120, .seconds = 75});
    }
    std::string frameName() const { return pad() ? "ipad" : "iphone"; }
};

TEST_F(ImportScreenshotsTest, AlbumsGridAndAnImportInProgress) {
    fillLibrary();
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto list = openList();
        write("album-list-" + frameName());
        auto grid = openGrid(*list, "Camera Roll");
        ASSERT_TRUE(grid);
        grid->actionMediaTypeChanged(nullptr);
        for (int i : {1, 2, 5, 14}) grid->listViewDidSelectItemAtIndex(*grid->gridListView(), i);
        write("grid-selection-" + frameName());

        // The copy waits at its third write while the screen is drawn.
        struct Gate {
            std::mutex lock;
            std::condition_variable changed;
            bool reached = false, open = false;
        };
        auto gate = std::make_shared<Gate>();
        std::atomic<int> writes{0};
        fnd::FileHandle::setWriteFailureHookForTesting([gate, &writes](const std::string&, std::uint64_t, std::size_t) {
            if (++writes == 3) {
                std::unique_lock guard(gate->lock);
                gate->reached = true;
                gate->changed.notify_all();
                gate->changed.wait(guard, [&] { return gate->open; });
            }
            return 0;
        });
        grid->actionImport();
        testsupport::turnMainLoopUntil([&] {
            std::lock_guard guard(gate->lock);
            return gate->reached;
        });
        settle(1);
        ASSERT_TRUE(grid->statusView());
        EXPECT_TRUE(grid->statusView()->statusLabel()->text().starts_with("Importing ")) << grid->statusView()->statusLabel()->text();
        write("import-in-progress-" + frameName());
        {
            std::lock_guard guard(gate->lock);
            gate->open = true;
        }
        gate->changed.notify_all();
        testsupport::turnMainLoopUntil([&] { return !grid->isImporting(); });
        fnd::FileHandle::setWriteFailureHookForTesting({});
        settle();
    }
}

TEST_F(ImportScreenshotsTest, AccessDeniedAndTheEmptyStates) {
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory());
        openList();
        write("album-list-empty-" + frameName());
        albumPath("Holidays");
        addPictures("Holidays", 3, 160);
        auto grid = openGrid(*openList(), "Holidays");
        grid->segmentedControl()->setSelectedSegmentIndex(2);
        grid->actionMediaTypeChanged(nullptr);
        write("grid-no-videos-" + frameName());
        fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory());
        ASSERT_TRUE(fnd::FileManager::writeData(fnd::Sandbox::photoLibraryDirectory(), std::string_view("x"), false));
        openList();
        write("access-denied-" + frameName());
        fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory());
    }
}

TEST_F(ImportScreenshotsTest, TheOpenInChooser) {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    std::vector<std::shared_ptr<Folder>> folders;
    for (const char* name : {"Holidays", "Family", "Scans"}) folders.push_back(Folder::folderWithPath(name, library, cache));
    Folder::folderWithPath("Holidays/Summer 2019", library, cache);
    Folder::folderWithPath("Holidays/Winter", library, cache);
    fileSystem->setLocalRootFolders(folders);
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        auto base = std::make_shared<ui::ViewController>();
        base->view()->setBackgroundColor(gfx::Color{0.06, 0.07, 0.08, 1});
        window->setRootViewController(base);
        auto manager = std::make_shared<URLImportManager>();
        manager->setBaseViewController(base);
        manager->setImportURL(fnd::URL::fileURLWithPath(fnd::Sandbox::documentsDirectory() + "/Inbox/holiday.jpg"));
        manager->checkImportURL();
        settle(1);
        auto chooser = manager->chooser();
        ASSERT_TRUE(chooser);
        testsupport::turnMainLoopUntil([&] { return !chooser->listing().files().empty(); });
        settle(1);
        chooser->selectedItem(chooser->listing().files().front());
        write("open-in-chooser-" + frameName());
        window->setRootViewController(nullptr);
    }
}

} // namespace
} // namespace importtest
