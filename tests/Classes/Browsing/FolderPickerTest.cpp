// The destination folder picker on a real account's library: the offered rows (exclusions, the
// root row, depths), both selection modes with Done and Cancel, the Local/iCloud filter and the
// description header; and its screenshots as the move of a folder shows it, on both frames.

#include "BrowsingFixture.h"

#include "Classes/Browsing/FolderSelectionHeaderView.h"
#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/TotalCountView.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNRootFolder.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Foundation/UbiquityDaemon.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationItem.h"

#include "Classes/support/AccountsFixture.h"
#include "Platform/Backend/Headless.h"
#include "support/Screenshots.h"

using namespace browsingtest;

namespace {

struct Accounts : testsupport::AccountsFixture {
    void TestBody() override {}
    using AccountsFixture::addAccount;
    using AccountsFixture::security;
    using AccountsFixture::settings;
};

class Presenter : public FolderSelectionViewControllerDelegate {
public:
    bool cancels = true;
    std::vector<std::shared_ptr<Folder>> chosen;
    int cancelled = 0;
    bool folderSelected(FolderSelectionViewController&, const std::shared_ptr<Folder>& folder) override {
        chosen.push_back(folder);
        return true;
    }
    bool respondsToFolderSelectionCancelled() const override { return cancels; }
    bool folderSelectionCancelled(FolderSelectionViewController&) override {
        ++cancelled;
        return true;
    }
};

class FolderPickerTest : public BrowsingTest {
protected:
    explicit FolderPickerTest(bool cloudAvailable = true) {
        fnd::UbiquityDaemon::setAvailable(cloudAvailable);
        account = Accounts::addAccount("Trips");
        Accounts::security().setCurrentAccount(account);
        fileSystem = account->fileSystem();
        QNFileSystem::setCurrentAccountFileSystem(fileSystem);
        library = fileSystem->libraryFileStore();
        cache = fileSystem->cacheFileStore();
        // Holidays/{Summer/{Beach}, Winter}, Family, Scans
        std::vector<std::shared_ptr<Folder>> roots;
        for (const char* name : {"Holidays", "Family", "Scans"})
            roots.push_back(Folder::folderWithPath(name, library, cache));
        for (const char* name : {"Holidays/Summer", "Holidays/Summer/Beach", "Holidays/Winter"})
            Folder::folderWithPath(name, library, cache);
        fileSystem->setLocalRootFolders(roots);
    }
    ~FolderPickerTest() override {
        Accounts::security().setCurrentAccount(nullptr);
        fnd::UbiquityDaemon::setAvailable(true);
    }

    // A picker shown in a navigation controller in a window, its rows loaded.
    std::shared_ptr<FolderSelectionViewController> show(const std::function<void(FolderSelectionViewController&)>& setUp = {}) {
        auto picker = std::make_shared<FolderSelectionViewController>();
        picker->setDelegate(std::weak_ptr<FolderSelectionViewControllerDelegate>(presenter));
        if (setUp) setUp(*picker);
        window = makeWindow();
        auto navigation = HXNavigationController::withRootViewController(picker);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        EXPECT_TRUE(pumpUntil([&] { return picker->loadState().loadedData(); }));
        pump();
        window->layoutIfNeeded();
        return picker;
    }
    // The rows as "depth:title".
    static std::vector<std::string> rows(FolderSelectionViewController& picker) {
        std::vector<std::string> out;
        for (const auto& file : picker.listing().files()) {
            auto folder = std::dynamic_pointer_cast<Folder>(file);
            out.push_back(std::to_string(folder ? folder->depth() : 99) + ":" + file->title().value_or(""));
        }
        return out;
    }
    static std::shared_ptr<Folder> row(FolderSelectionViewController& picker, const std::string& title) {
        for (const auto& file : picker.listing().files())
            if (file->title().value_or("") == title) return std::dynamic_pointer_cast<Folder>(file);
        ADD_FAILURE() << "no row " << title;
        return nullptr;
    }
    static std::vector<int> marks(FolderSelectionViewController& picker) {
        std::vector<int> out;
        for (const auto& file : picker.listing().files()) out.push_back(file->tagged());
        return out;
    }

    Accounts accounts;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<QNFileSystem> fileSystem;
    QNFileSystem::StorePtr library, cache;
    std::shared_ptr<Presenter> presenter = std::make_shared<Presenter>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(FolderPickerTest, OffersTheStoresFoldersDepthFirstWithoutTheExcludedSubtrees) {
    auto picker = show();
    EXPECT_EQ(rows(*picker), (std::vector<std::string>{"0:Holidays", "1:Summer", "2:Beach", "1:Winter", "0:Family",
                                                        "0:Scans"}))
        << "each folder before its children, in stored order";
    EXPECT_TRUE(picker->presentation().listViewController()) << "always a list";
    EXPECT_FALSE(picker->presentation().collectionViewController());

    // Moving Summer: Summer and Beach are not offered; with only folders moved, the library itself
    // heads the list and everything else moves in one level.
    auto summer = Folder::folderWithPath("Holidays/Summer", library, cache);
    picker = show([&](FolderSelectionViewController& p) {
        p.setDoNotIncludeFolders({summer});
        p.setShowRootNode(true);
    });
    EXPECT_EQ(rows(*picker), (std::vector<std::string>{"0:" + Accounts::settings().localLibraryName(), "1:Holidays",
                                                        "2:Winter", "1:Family", "1:Scans"}));
    auto root = std::dynamic_pointer_cast<QNRootFolder>(picker->listing().files().front());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->relativePath(), "");
    EXPECT_EQ(root->fileStore(), library);
}

TEST_F(FolderPickerTest, TheListHasNoCountLine) {
    // The picker lists destinations, not contents: its footer stays empty, root row or not.
    for (bool rootRow : {false, true}) {
        SCOPED_TRACE(rootRow);
        auto picker = show([&](FolderSelectionViewController& p) { p.setShowRootNode(rootRow); });
        ASSERT_TRUE(picker->presentation().listViewController());
        auto footer = std::dynamic_pointer_cast<TotalCountView>(
            picker->presentation().listViewController()->totalCountView());
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->totalLabel()->text(), "");
        picker->presentation().listViewController()->refreshTotalCountView();
        EXPECT_EQ(footer->totalLabel()->text(), "");
    }
}

TEST_F(FolderPickerTest, NothingToOfferShowsTheEmptyStateAndDoneStaysOff) {
    std::vector<std::shared_ptr<Folder>> all;
    for (const auto& f : fileSystem->localRootFolders()) all.push_back(f);
    auto picker = show([&](FolderSelectionViewController& p) { p.setDoNotIncludeFolders(all); });
    EXPECT_TRUE(picker->listing().files().empty());
    EXPECT_TRUE(picker->loadingViews().messageView()) << "the empty state";
    EXPECT_FALSE(picker->doneButton()->isEnabled());
    picker->selectedFolder();
    EXPECT_TRUE(presenter->chosen.empty());
}

TEST_F(FolderPickerTest, OneFolderModeReplacesAndClearsTheChoice) {
    auto picker = show();
    auto family = row(*picker, "Family"), scans = row(*picker, "Scans");
    EXPECT_FALSE(picker->doneButton()->isEnabled());
    picker->selectedItem(family);
    EXPECT_EQ(picker->selection().items(), MediaViewController::FileList{family});
    EXPECT_TRUE(picker->doneButton()->isEnabled());
    picker->selectedItem(scans);
    EXPECT_EQ(picker->selection().items(), MediaViewController::FileList{scans});
    EXPECT_EQ(family->tagged(), 0);
    picker->selectedItem(scans);
    EXPECT_TRUE(picker->selection().items().empty());
    EXPECT_FALSE(picker->doneButton()->isEnabled());

    picker->selectedItem(family);
    picker->selectedFolder();
    ASSERT_EQ(presenter->chosen.size(), 1u);
    EXPECT_EQ(presenter->chosen[0], family);
}

TEST_F(FolderPickerTest, SubtreeModeSelectsThroughTheParentAndKeepsDoneOn) {
    auto picker = show([](FolderSelectionViewController& p) { p.setSelectionMode(2); });
    auto holidays = row(*picker, "Holidays"), summer = row(*picker, "Summer");
    picker->selectedItem(holidays);
    // Holidays, Summer, Beach, Winter, Family, Scans
    EXPECT_EQ(marks(*picker), (std::vector<int>{1, 2, 2, 2, 0, 0}));
    EXPECT_EQ(picker->selection().items().size(), 4u);
    EXPECT_EQ(picker->selection().items().front(), holidays);

    // A folder selected through its parent: nothing changes, and the choice can still be confirmed.
    picker->selectedItem(summer);
    EXPECT_EQ(marks(*picker), (std::vector<int>{1, 2, 2, 2, 0, 0}));
    EXPECT_TRUE(picker->doneButton()->isEnabled());

    picker->selectedItem(row(*picker, "Scans"));
    EXPECT_EQ(marks(*picker), (std::vector<int>{1, 2, 2, 2, 0, 1}));

    picker->selectedItem(holidays);
    EXPECT_EQ(marks(*picker), (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(picker->selection().items().size(), 1u);
    EXPECT_TRUE(picker->doneButton()->isEnabled());
}

TEST_F(FolderPickerTest, CancelIsOfferedOnlyToAPresenterThatAnswersIt) {
    auto picker = show();
    ASSERT_TRUE(picker->cancelButton());
    EXPECT_EQ(picker->navigationItem()->leftBarButtonItem(), picker->cancelButton());
    picker->selectedItem(row(*picker, "Family"));
    picker->actionCancel();
    EXPECT_EQ(presenter->cancelled, 1);
    EXPECT_TRUE(picker->selection().items().empty());
    EXPECT_EQ(row(*picker, "Family")->tagged(), 0);

    presenter->cancels = false;
    picker = show();
    EXPECT_FALSE(picker->cancelButton());
    EXPECT_FALSE(picker->navigationItem()->leftBarButtonItem());
}

TEST_F(FolderPickerTest, TheDescriptionHeaderWrapsToTwoLinesMeasuredOnAtLeast320Points) {
    auto picker = show();
    EXPECT_FALSE(picker->infoHeaderView()) << "no title, no header";
    for (const auto& sub : picker->headerContainerView()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<FolderSelectionHeaderView>(sub));
    // The container holds the store filter alone, or nothing.
    const auto& inside = picker->headerContainerView()->subviews();
    EXPECT_EQ(picker->headerContainerView()->frame().height(), inside.empty() ? 0 : inside.front()->frame().height());

    FolderSelectionHeaderView header({0, 0, 200, 100});
    header.descriptionLabel()->setText("");
    EXPECT_EQ(header.descriptionTextSize(), gfx::Size{});
    header.descriptionLabel()->setText("Moving photo 'a'");
    const double line = header.descriptionLabel()->font()->lineHeight();
    EXPECT_NEAR(header.descriptionTextSize().height, line, 1);
    header.descriptionLabel()->setText(std::string(400, 'w'));
    EXPECT_LE(header.descriptionTextSize().height, 2 * line + 0.5) << "at most two lines";
    EXPECT_GT(header.descriptionTextSize().width, 200) << "measured on 320 points, not the header's 200";
    header.sizeToFit();
    EXPECT_NEAR(header.frame().height(), header.descriptionTextSize().height + 24, 1e-9);
    EXPECT_EQ(header.frame().width(), 200);
}

class FolderPickerWithoutCloudTest : public FolderPickerTest {
protected:
    FolderPickerWithoutCloudTest() : FolderPickerTest(false) {}
};

TEST_F(FolderPickerTest, TheLocalAndICloudFilterNeedsICloudOnEverywhere) {
    Accounts::settings().setICloudEnabled(true);
    ASSERT_TRUE(pumpUntil([&] { return fileSystem->cloudStatus() == QNFileSystem::CloudStatusConnected; }));
    auto cloudRoot = Folder::folderWithPath("Shared trip", fileSystem->cloudFileStore(), cache);
    fileSystem->setCloudRootFolders({cloudRoot});

    auto picker = show([](FolderSelectionViewController& p) { p.setHeaderTitle("Moving photo 'a'"); });
    auto filter = std::dynamic_pointer_cast<SegmentedViewHeaderControl>(
        picker->headerContainerView()->subviews().empty() ? nullptr : picker->headerContainerView()->subviews().back());
    ASSERT_TRUE(filter);
    EXPECT_EQ(picker->mediaView()->headerView(), picker->headerContainerView());
    const auto header = picker->infoHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(filter->frame().y(), header->frame().height());
    EXPECT_EQ(picker->headerContainerView()->frame().height(), header->frame().height() + filter->frame().height());

    picker->selectedItem(row(*picker, "Family"));
    filter->setSelectedSegmentIndex(1);
    picker->actionMediaFilterChanged();
    EXPECT_EQ(picker->fileSystemTypes(), SafeMediaViewController::kFileSystemICloud);
    EXPECT_TRUE(picker->selection().items().empty());
    EXPECT_FALSE(picker->doneButton()->isEnabled());
    EXPECT_EQ(rows(*picker), std::vector<std::string>{"0:Shared trip"});

    // The account keeping out of iCloud, or iCloud off in the settings: no filter.
    for (int step = 0; step < 2; ++step) {
        if (step == 0) account->setICloudDisabled(true);
        if (step == 1) {
            account->setICloudDisabled(false);
            Accounts::settings().setICloudEnabled(false);
        }
        picker = show();
        for (const auto& sub : picker->headerContainerView()->subviews())
            EXPECT_FALSE(std::dynamic_pointer_cast<SegmentedViewHeaderControl>(sub)) << step;
    }
}

TEST_F(FolderPickerWithoutCloudTest, NoContainerNoFilter) {
    Accounts::settings().setICloudEnabled(true);
    pumpUntil([&] { return fileSystem->cloudStatus() != 0; });
    EXPECT_NE(fileSystem->cloudStatus(), QNFileSystem::CloudStatusConnected);
    auto picker = show();
    for (const auto& sub : picker->headerContainerView()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<SegmentedViewHeaderControl>(sub));
}

TEST_F(FolderPickerTest, Screenshots) {
    // The pictures show the Local/iCloud filter, so the store is connected before the picker opens.
    Accounts::settings().setICloudEnabled(true);
    ASSERT_TRUE(pumpUntil([&] { return fileSystem->cloudStatus() == QNFileSystem::CloudStatusConnected; }));
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto summer = Folder::folderWithPath("Holidays/Summer", library, cache);
        auto picker = show([&](FolderSelectionViewController& p) {
            p.setHeaderTitle("Moving folder 'Summer'");
            p.setShowRootNode(true);
            p.setDoNotIncludeFolders({summer});
        });
        picker->selectedItem(row(*picker, "Winter"));
        clock.advance(1);
        pump();
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG(
            (testsupport::screenshotFolder("root-list") / (std::string("move-picker-") + (pad ? "ipad" : "iphone") + ".png"))
                .string()));
        EXPECT_TRUE(picker->doneButton()->isEnabled());
        window.reset();
    }
}

} // namespace
