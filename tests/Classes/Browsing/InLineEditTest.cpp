// Renaming where the item is shown: in its list row, or in the panel that breaks the screen open
// under it (with the device-backup choice for a root folder of the library); the rules for the
// entered name, hostile names, the keyboard moving the list, and items gone while edited.

#include "SafeMediaFixture.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/InLineEditView.h"
#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Model/Picture.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TextField.h"

#include <sys/xattr.h>

using namespace safemediatest;

namespace {

class StatefulRoot : public RootFoldersViewController {
public:
    std::shared_ptr<QNMediaControllerState> state = std::make_shared<QNMediaControllerState>();
    std::shared_ptr<QNMediaControllerState> mediaControllerState() override { return state; }
};

class InLineEditTest : public SafeMediaTest {
protected:
    ~InLineEditTest() override { ui::Keyboard::resetForTesting(); }

    std::shared_ptr<File> item(const std::shared_ptr<SafeMediaViewController>& screen,
                               const std::string& name) {
        for (const auto& file : screen->listing().files())
            if (file->filename() == name || file->name() == name) return file;
        return nullptr;
    }
    // The last error alert's text, and forgets it.
    std::string takeAlert() {
        auto alert = MessageAlert::lastAlert();
        if (!alert || !alert->isVisible()) return {};
        std::string text = alert->message();
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
        return text;
    }
    // The on-disk backup mark of a directory, read as getfattr -d would list it.
    static bool hasBackupMark(const std::string& path) {
        const std::string name = std::string("user.") + Folder::kBackupAttribute;
        return ::getxattr(path.c_str(), name.c_str(), nullptr, 0) >= 0;
    }
};

} // namespace

TEST_F(InLineEditTest, APhotoInAListIsRenamedInItsRowAndKeepsItsExtension) {
    auto trip = makeFolder("Trip", 3);
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    auto photo = item(screen, "p0.jpg");
    ASSERT_TRUE(photo);
    int sideBar = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, SafeMediaViewController::kSideBarFoldersReloadNotification, nullptr,
        [&sideBar](const fnd::Notification&) { ++sideBar; });

    screen->inLineEdit(photo, false);
    auto editor = screen->inLineEditViewController();
    ASSERT_TRUE(editor);
    auto row =
        std::dynamic_pointer_cast<ListCell>(screen->presentation().listViewController()->cellForFile(photo));
    ASSERT_TRUE(row);
    EXPECT_FALSE(editor->breakView()) << "a photo in a list is edited in its row";
    EXPECT_EQ(editor->nameEdit(), row->textEdit());
    EXPECT_EQ(editor->nameEdit()->text(), "p0");
    EXPECT_TRUE(editor->nameEdit()->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::isVisible());

    editor->nameEdit()->setText("Beach.png");
    editor->close();
    editor->nameEdit()->setText("Again");
    editor->close();
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trip/Beach.png.jpg"))) << "the extension stays";
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Trip/p0.jpg")));
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Trip/Again.jpg")))
        << "a second close renames nothing";
    EXPECT_EQ(sideBar, 0) << "not a root folder";
    EXPECT_FALSE(row->isTextEditing());
    EXPECT_TRUE(screen->inLineEditViewController()) << "the row waits for the keyboard to go";
    settle();
    EXPECT_FALSE(screen->inLineEditViewController());
    EXPECT_FALSE(screen->loadState().preventLoading());
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(InLineEditTest, EnteredNamesAreCheckedBeforeAnythingMoves) {
    auto trip = makeFolder("Trip", 2);
    fnd::FileManager::createDirectory(libraryPath("Trip/Sub"), true);
    fnd::FileManager::writeData(libraryPath("Trip/Picture Import 4"), std::string_view("x"), false);
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    struct Case {
        std::string item, typed, alert, expected;
    };
    const std::string notAllowed = fnd::localized("Name not allowed");
    const std::vector<Case> cases = {
        {"p0.jpg", "", fnd::localized("Name can not be blank"), "p0.jpg"},
        {"p0.jpg", "p1", fnd::localized("Name already exists"), "p0.jpg"},
        {"p0.jpg", "p0", "", "p0.jpg"},
        {"p0.jpg", "../Escaped", notAllowed, "p0.jpg"},
        {"p0.jpg", "Sub/Inside", notAllowed, "p0.jpg"},
        {"p0.jpg", ".hidden", notAllowed, "p0.jpg"},
        {"p0.jpg", "..", notAllowed, "p0.jpg"},
        {"p0.jpg", std::string("cut\0off", 7), notAllowed, "p0.jpg"},
        {"p0.jpg", "%@ %n %s", "", "%@ %n %s.jpg"},
        {"Picture Import 4", "Holiday", "", "Holiday.jpg"},
        {"Sub", "Renamed Sub", "", "Renamed Sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto file = item(screen, c.item);
        ASSERT_TRUE(file);
        screen->inLineEdit(file, false);
        auto editor = screen->inLineEditViewController();
        ASSERT_TRUE(editor);
        editor->nameEdit()->setText(c.typed);
        editor->close();
        EXPECT_EQ(takeAlert(), c.alert);
        EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trip/" + c.expected)));
        if (c.expected != c.item) {
            EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Trip/" + c.item)));
        }
        settle();
        EXPECT_FALSE(screen->inLineEditViewController());
        screen->reloadData();
        drainLoadingQueue();
        settle();
    }
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Escaped.jpg")));
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Trip/Sub/Inside.jpg")));
    for (const auto& name :
         fnd::FileManager::contentsOfDirectory(libraryPath("Trip")).value_or(std::vector<std::string>{}))
        if (!name.ends_with(".plist")) {
            EXPECT_NE(name.front(), '.') << "nothing hidden appeared: " << name;
        }
}

TEST_F(InLineEditTest, AGridOpensThePanelWithTheNameFieldAndAMissingCellEndsTheEdit) {
    auto trip = makeFolder("Trip", 3);
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleGrid);
    settle();
    auto photo = item(screen, "p1.jpg");
    ASSERT_TRUE(photo);
    int breakouts = 0;
    screen->inLineEdit(photo, false);
    auto editor = screen->inLineEditViewController();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->breakView());
    breakouts += editor->breakView()->isOpen();
    EXPECT_EQ(editor->options(), InLineEditViewController::kOptionNameField);
    ASSERT_TRUE(editor->inlineView());
    EXPECT_EQ(editor->nameEdit(), editor->inlineView()->nameEdit());
    EXPECT_FALSE(editor->inlineView()->backupControl());
    EXPECT_EQ(editor->inlineView()->frame().height(), 50) << "iPhone: 10 and 40 for the field";
    settle(0.5);
    EXPECT_TRUE(editor->nameEdit()->isFirstResponder());
    editor->nameEdit()->setText("Renamed");
    // The return key ends the edit.
    EXPECT_FALSE(editor->textFieldShouldReturn(*editor->nameEdit()));
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trip/Renamed.jpg")));
    EXPECT_TRUE(screen->inLineEditViewController()) << "until the panel has closed";
    settle(0.5);
    EXPECT_FALSE(screen->inLineEditViewController());
    EXPECT_EQ(breakouts, 1);

    // An item whose cell is not on screen cannot be anchored: the edit ends at once, quietly.
    auto stranger = std::make_shared<Picture>("Trip/elsewhere.jpg", library, cache);
    screen->inLineEdit(stranger, false);
    EXPECT_FALSE(screen->inLineEditViewController());
    EXPECT_FALSE(screen->loadState().preventLoading());
}

TEST_F(InLineEditTest, ARootFolderOfTheLibraryOffersTheBackupChoiceAndReordersTheList) {
    makeFolder("Alpha");
    makeFolder("Beta");
    std::shared_ptr<SafeMediaViewController> root = std::make_shared<StatefulRoot>();
    root->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    show(root);
    root->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    int sideBar = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, SafeMediaViewController::kSideBarFoldersReloadNotification, nullptr,
        [&sideBar](const fnd::Notification&) { ++sideBar; });

    struct Case {
        std::string from, to;
        int segment;
        int reloads;
    };
    for (const auto& c :
         std::vector<Case>{{"Alpha", "Alpha", 0, 0}, {"Alpha", "Zulu", 1, 1}, {"Beta", "Beta", 0, 0}}) {
        SCOPED_TRACE(c.to);
        auto folder = item(root, c.from);
        ASSERT_TRUE(folder);
        root->inLineEdit(folder, false);
        auto editor = root->inLineEditViewController();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->breakView()) << "the panel holds the backup choice";
        EXPECT_EQ(editor->options(), InLineEditViewController::kOptionBackup);
        auto panel = editor->inlineView();
        ASSERT_TRUE(panel && panel->backupControl());
        EXPECT_FALSE(panel->nameEdit()->superview()) << "the name is edited in the row";
        EXPECT_EQ(panel->backupControl()->selectedSegmentIndex(), hasBackupMark(libraryPath(c.from)) ? 0 : 1);
        settle(0.5);
        panel->backupControl()->setSelectedSegmentIndex(c.segment);
        panel->updateBackupLabel();
        EXPECT_EQ(panel->backupLabel()->text(),
                  fnd::localized(c.segment ? "iOSBackupDescriptionLabel" : "NoBackupDescriptionLabel"));
        editor->nameEdit()->setText(c.to);
        const int before = sideBar;
        root->closeInLineEditViewController();
        settle(0.5);
        EXPECT_FALSE(root->inLineEditViewController());
        EXPECT_TRUE(fnd::FileManager::isDirectory(libraryPath(c.to)));
        EXPECT_EQ(hasBackupMark(libraryPath(c.to)), c.segment == 0);
        EXPECT_EQ(sideBar - before, c.reloads);
        root->reloadData();
        settle();
    }
    std::vector<std::string> names;
    for (const auto& folder : fileSystem->localRootFolders())
        names.push_back(folder->name().value_or(""));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Zulu"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Alpha"), 0);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "sorted again after the rename";
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(InLineEditTest, AnItemGoneWhileEditedJustEndsTheEdit) {
    auto trip = makeFolder("Trip", 2);
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    auto photo = item(screen, "p0.jpg");
    screen->inLineEdit(photo, false);
    auto editor = screen->inLineEditViewController();
    ASSERT_TRUE(editor);
    editor->nameEdit()->setText("Ghost");
    fnd::FileManager::removeItem(libraryPath("Trip/p0.jpg"));
    screen->folder()->purgeSubItems();
    screen->loadState().setDeferedLoadPending(true);
    editor->close();
    EXPECT_EQ(takeAlert(), "");
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Trip/Ghost.jpg")));
    settle();
    EXPECT_FALSE(screen->inLineEditViewController());
}

TEST_F(InLineEditTest, TheKeyboardScrollsACoveredRowUpByTheCoveredAmount) {
    auto trip = makeFolder("Trip", 12);
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    auto list = screen->presentation().listViewController();
    auto table = list->tableView();
    // The lowest fully visible row.
    std::shared_ptr<File> lowest;
    std::shared_ptr<ListCell> row;
    for (const auto& file : screen->listing().files()) {
        auto cell = std::dynamic_pointer_cast<ListCell>(list->cellForFile(file));
        if (!cell || !std::dynamic_pointer_cast<Picture>(file)) continue;
        const auto inWindow = cell->convertRectToView(cell->bounds(), nullptr);
        if (inWindow.maxY() <= window->bounds().height()) lowest = file, row = cell;
    }
    ASSERT_TRUE(row);
    const gfx::Rect keyboard = ui::Keyboard::frameForOrientation(ui::InterfaceOrientation::Portrait);
    const gfx::Rect kbInTable = row->superview()->convertRectFromView(keyboard, nullptr);
    const double covered = std::trunc(row->frame().maxY() - kbInTable.y());
    ASSERT_GT(covered, 0);
    const double before = table->contentOffset().y;
    screen->inLineEdit(lowest, false);
    auto editor = screen->inLineEditViewController();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->offsetForKeyboard(), unsigned(covered));
    settle();
    EXPECT_EQ(table->contentOffset().y, before + covered);
    editor->close();
    settle();
}

TEST_F(InLineEditTest, RenameScreenshots) {
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        const std::string trip = tablet ? "Pad Trip" : "Trip";
        auto folder = makeFolder(trip);
        for (int i = 0; i < 4; ++i)
            fnd::FileManager::copyItem(makePicture("shot" + std::to_string(i) + ".jpg", 320, 240,
                                                   "-swirl " + std::to_string(90 * i)),
                                       libraryPath(trip + "/IMG_" + std::to_string(200 + i) + ".jpg"));
        auto screen = open(folder);
        screen->setTitle("Summer Trip");
        screen->setViewStyle(MediaViewController::ViewStyleList);
        settle();
        auto photo = item(screen, "IMG_201.jpg");
        ASSERT_TRUE(photo);
        screen->inLineEdit(photo, false);
        ASSERT_TRUE(screen->inLineEditViewController());
        screen->inLineEditViewController()->nameEdit()->setText("Harbour at dusk");
        settle();
        write("rename-row-" + frameName());
        screen->closeInLineEditViewController();
        settle();
        ui::Keyboard::resetForTesting();

        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        makeFolder(tablet ? "Pad Holidays" : "Holidays");
        makeFolder(tablet ? "Pad Family" : "Family");
        fileSystem->reloadLocalRootFolders();
        std::shared_ptr<SafeMediaViewController> root = std::make_shared<StatefulRoot>();
        root->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
        show(root);
        root->setViewStyle(MediaViewController::ViewStyleList);
        settle();
        auto holidays = item(root, tablet ? "Pad Holidays" : "Holidays");
        ASSERT_TRUE(holidays);
        root->inLineEdit(holidays, false);
        ASSERT_TRUE(root->inLineEditViewController());
        settle();
        write("rename-backup-panel-" + frameName());
        root->closeInLineEditViewController();
        settle();
        ui::Keyboard::resetForTesting();
    }
}
