// Vault folders shown in the file-sharing folder as directories of hard links.
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Import/FileSystemExport.h"
#include "Classes/Import/USBExportView.h"
#include "Classes/Import/USBExportViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "ImportFixture.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"
#include "support/MainLoopWaits.h"
#include "support/ScreenChecks.h"

#include <sys/stat.h>

namespace importtest {
namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

class FileSharingExportTest : public ImportTest {
protected:
    FileSharingExportTest() {
        DeviceIdleTimer::resetForTesting();
        write(libraryPath("Holiday/a.jpg"), "a");
        write(libraryPath("Holiday/.a.jpg.plist"), "metadata");
        write(libraryPath("Holiday/My Photo!.JPG"), "mine");
        write(libraryPath("Holiday/Photo.JPG"), "upper");
        write(libraryPath("Holiday/photo.jpg"), "lower");
        write(libraryPath("Holiday/Beach/b.jpg"), "b");
        write(libraryPath("Holiday/Beach/Day1/c.jpg"), "c");
    }
    ~FileSharingExportTest() override { DeviceIdleTimer::resetForTesting(); }

    static void write(const std::string& path, const std::string& bytes) {
        fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(path), true);
        ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
    }
    static std::string shared(const std::string& name) { return fnd::Sandbox::documentsDirectory() + "/" + name; }
    // What `find` lists below the file-sharing folder, with each file's link count.
    static std::string sharedTree() {
        return runCommand("cd " + shellQuote(fnd::Sandbox::documentsDirectory()) +
                          " && find . -mindepth 1 \\( -type f -printf '%p %n\\n' \\) -o -printf '%p/\\n' | LC_ALL=C sort")
            .output;
    }
};

// The shared tree of the Holiday folder and its sub-folders, each file a second link (count 2).
constexpr const char* kHolidayTree = "./Holiday-Beach-Day1/\n"
                                     "./Holiday-Beach-Day1/c.jpg 2\n"
                                     "./Holiday-Beach/\n"
                                     "./Holiday-Beach/b.jpg 2\n"
                                     "./Holiday/\n"
                                     "./Holiday/a.jpg 2\n"
                                     "./Holiday/my photo_.jpg 2\n"
                                     "./Holiday/photo.jpg 2\n";

TEST_F(FileSharingExportTest, FoldersBecomeDirectoriesOfHardLinks) {
    FileSystemExport exporter;
    exporter.exportFolder(libraryPath("Holiday"), "Holiday", "local");
    EXPECT_EQ(sharedTree(), kHolidayTree);
    // Two names that become one: the first listed keeps it.
    EXPECT_EQ(runCommand("cat " + shellQuote(shared("Holiday/photo.jpg"))).output, "upper");
    EXPECT_EQ(runCommand("stat -c %h " + shellQuote(libraryPath("Holiday/a.jpg"))).output, "2\n");
    // The root node and a folder without a directory.
    exporter.exportFolder(libraryPath(""), "", "local");
    exporter.exportFolder("", "Nothing", "local");
    exporter.exportFolder(libraryPath("Missing"), "Missing", "local");
    EXPECT_TRUE(fnd::FileManager::isDirectory(shared("Missing")));
    EXPECT_FALSE(fnd::FileManager::fileExists(shared("Nothing")));
}

TEST_F(FileSharingExportTest, UnexportingTakesOnlyWhatItMade) {
    write(shared("notes.txt"), "the computer's");
    FileSystemExport exporter;
    exporter.exportFolder(libraryPath("Holiday/Beach"), "Holiday/Beach", "local");
    // The computer adds a file beside the links and puts its own file in place of one.
    write(shared("Holiday-Beach/added.txt"), "added");
    ASSERT_TRUE(fnd::FileManager::removeItem(shared("Holiday-Beach-Day1/c.jpg")));
    write(shared("Holiday-Beach-Day1/c.jpg"), "replaced");
    exporter.unexportFolders();
    EXPECT_EQ(sharedTree(), "./Holiday-Beach-Day1/\n"
                            "./Holiday-Beach-Day1/c.jpg 1\n"
                            "./Holiday-Beach/\n"
                            "./Holiday-Beach/added.txt 1\n"
                            "./notes.txt 1\n");
    EXPECT_EQ(runCommand("cat " + shellQuote(libraryPath("Holiday/Beach/b.jpg"))).output, "b");
    EXPECT_TRUE(exporter.exportedFolderPaths().empty());
}

TEST_F(FileSharingExportTest, AnExportCutShortIsCleanedAtTheNextVisit) {
    {
        // The process ends with the screen open: nothing unexports.
        FileSystemExport exporter;
        exporter.exportFolder(libraryPath("Holiday"), "Holiday", "local");
    }
    write(shared("Holiday/kept.txt"), "kept");
    ASSERT_TRUE(fnd::FileManager::fileExists(FileSystemExport::recordPath()));
    FileSystemExport::cleanUpInterruptedExport();
    EXPECT_EQ(sharedTree(), "./Holiday/\n./Holiday/kept.txt 1\n");
    EXPECT_FALSE(fnd::FileManager::fileExists(FileSystemExport::recordPath()));
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Holiday/Beach/Day1/c.jpg")));

    // A damaged record is read as far as it makes sense, without ending the process.
    {
        std::ofstream record(FileSystemExport::recordPath());
        record << "L\t99999999999999999999999999\t" << shared("Holiday/kept.txt") << "\n"
               << "L\t\t" << shared("Holiday/kept.txt") << "\nL\tx1\n";
    }
    FileSystemExport::cleanUpInterruptedExport();
    EXPECT_EQ(sharedTree(), "./Holiday/\n./Holiday/kept.txt 1\n");
    EXPECT_FALSE(fnd::FileManager::fileExists(FileSystemExport::recordPath()));
}

// The screen: ticks export at once, unticking and leaving take the export away.
class USBExportScreenTest : public FileSharingExportTest {
protected:
    std::shared_ptr<USBExportViewController> open() {
        auto holiday = Folder::folderWithPath("Holiday", library, cache);
        fileSystem->setLocalRootFolders({holiday});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        auto screen = std::make_shared<USBExportViewController>();
        screen->setTitle("USB Export");
        navigation = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(navigation);
        // The picker lists the folders on its loading queue.
        testsupport::turnMainLoopUntil([&] { return screen->loadState().loadedData(); });
        settle();
        return screen;
    }
    // A tap on a row of the picker's list, the library's own row first.
    static void tap(USBExportViewController& screen, int row) {
        auto list = screen.presentation().listViewController();
        ASSERT_TRUE(list);
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(row, 0));
    }
    static std::vector<int> marks(USBExportViewController& screen) {
        std::vector<int> states;
        for (const auto& row : screen.listing().files()) states.push_back(row->tagged());
        return states;
    }
};

TEST_F(USBExportScreenTest, TicksExportAndUnticksTakeBack) {
    auto screen = open();
    ASSERT_EQ(screen->listing().files().size(), 4u); // the library, Holiday, Beach, Day1
    EXPECT_EQ(screen->exportView()->descriptionLabel()->text(), fnd::localized("USBExportDescriptionMessage"));
    EXPECT_EQ(screen->exportView()->superview(), screen->headerContainerView());
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 1u);

    tap(*screen, 1);
    EXPECT_EQ(marks(*screen), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_TRUE(fnd::FileManager::isDirectory(shared("Holiday")));
    EXPECT_TRUE(fnd::FileManager::isDirectory(shared("Holiday-Beach-Day1")));
    EXPECT_EQ(runCommand("stat -c %h " + shellQuote(shared("Holiday-Beach/b.jpg"))).output, "2\n");
    tap(*screen, 2); // ticked through Holiday: nothing changes
    EXPECT_EQ(marks(*screen), (std::vector<int>{0, 1, 2, 2}));
    tap(*screen, 1);
    EXPECT_EQ(marks(*screen), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(sharedTree(), "");

    tap(*screen, 2);
    EXPECT_EQ(marks(*screen), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_FALSE(fnd::FileManager::fileExists(shared("Holiday")));
    EXPECT_TRUE(fnd::FileManager::isDirectory(shared("Holiday-Beach")));
    tap(*screen, 2);

    // The library's row exports every folder through the ones ticked with it, nothing for itself.
    tap(*screen, 0);
    EXPECT_EQ(marks(*screen), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(sharedTree(), kHolidayTree);
    screen->viewWillDisappear(false);
    EXPECT_EQ(sharedTree(), "");
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 0u);
}

TEST_F(USBExportScreenTest, Screenshots) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        auto screen = open();
        tap(*screen, 2);
        settle();
        auto shot = ImportTest::write(std::string("usb-export-ticks-") + (pad() ? "ipad" : "iphone"));
        // The explanation over the list, and the four rows with Beach and what it holds ticked.
        EXPECT_EQ(marks(*screen), (std::vector<int>{0, 0, 1, 2}));
        const auto& description = screen->exportView()->descriptionLabel();
        EXPECT_EQ(description->text(), fnd::localized("USBExportDescriptionMessage"));
        EXPECT_TRUE(testsupport::showsOnScreen(*description));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*description)), 3) << "its letters";
        auto table = screen->presentation().listViewController()->tableView();
        EXPECT_TRUE(testsupport::showsOnScreen(*table));
        for (int row = 0; row < 4; ++row) {
            auto cell = table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
            ASSERT_TRUE(cell) << row;
            EXPECT_TRUE(testsupport::showsOnScreen(*cell)) << row;
            EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*cell)), 4) << "row " << row;
            EXPECT_LE(testsupport::areaOnScreen(*description).maxY(), testsupport::areaOnScreen(*cell).minY() + 1)
                << "the explanation sits above row " << row;
        }
        screen->viewWillDisappear(false);
        window->setHidden(true);
        window.reset();
        navigation.reset();
    }
}

} // namespace
} // namespace importtest
