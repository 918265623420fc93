#include "Classes/Browsing/RootFoldersViewController.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Browsing/HistoryHeaderViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/ImportNotifications.h"
#include "Classes/Browsing/PhotoLibraryImport.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>

FND_DEFINE_CLASS(RootFoldersViewController, "RootFoldersViewController", SafeMediaViewController, c) {
    c.factory();
    c.method("rootFoldersReloaded", &RootFoldersViewController::rootFoldersReloaded);
    c.method("migrationCompleted", &RootFoldersViewController::migrationCompleted);
    c.method("setupHistoryHeaderViewController", &RootFoldersViewController::setupHistoryHeaderViewController);
}

namespace {

std::shared_ptr<QNAccount> rootFoldersCurrentAccount() {
    const auto& security = QNSettings::sharedInstance().security();
    return security ? security->currentAccount() : nullptr;
}

} // namespace

RootFoldersViewController::RootFoldersViewController() {
    // Edit once there are folders; add without the iCloud bit always, with it only once the
    // iCloud container was found.
    auto capabilities = this->capabilities();
    capabilities.edit = MediaViewCapabilities::WithItems::WhenAny;
    using Screen = RootFoldersViewController;
    capabilities.import = MediaViewCapabilities::ruleOf<Screen>([](const Screen& root) {
        if (!(root.fileSystemTypes() & kFileSystemICloud)) return true;
        auto fileSystem = QNFileSystem::currentAccountFileSystem();
        return fileSystem && fileSystem->cloudStatus() == 1;
    });
    setCapabilities(std::move(capabilities));
    loadState().setRequiresConnection(false);
    // The recently viewed strip starts folded into the content.
    presentation().setHeaderInitiallyCollapsed(true);
}

RootFoldersViewController::~RootFoldersViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<FileStoreProtocol> RootFoldersViewController::fileStore() const {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem) return nullptr;
    if (fileSystemTypes() & kFileSystemICloud) return fileSystem->cloudFileStore();
    return fileSystem->libraryFileStore();
}

void RootFoldersViewController::loadData() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (fileSystem && (fileSystemTypes() & kFileSystemICloud)) {
        auto folders = fileSystem->cloudRootFolders();
        setFiles(FileList(folders.begin(), folders.end()));
    } else if (fileSystem && (fileSystemTypes() & kFileSystemLocal)) {
        auto folders = fileSystem->localRootFolders();
        setFiles(FileList(folders.begin(), folders.end()));
    }
    resetFolderDisplayDepths();
}

void RootFoldersViewController::setNavigationItemTitle() {
    const std::string title = (fileSystemTypes() & kFileSystemICloud) ? fnd::localized("iCloud")
                                                                      : QNSettings::sharedInstance().localLibraryName();
    if (auto item = navigationItem()) item->setTitle(title);
}

void RootFoldersViewController::installSortOptions() {
    listing().setSortOptions({
        SortOption::make(SortOption::ModeName, "Z-A", "A-Z"),
        SortOption::make(SortOption::ModeDate, "Date", "Date"),
        SortOption::make(SortOption::ModeCustom, "Custom"),
    });
}

// Keeping the list current ----------------------------------------------------------------------------

void RootFoldersViewController::rootFoldersReloaded() {
    for (const auto& file : listing().files())
        if (auto folder = std::dynamic_pointer_cast<Folder>(file)) folder->purgeFolderInfo();
    loadState().setNeedsReload(true);
    if (presentation().viewIsAppeared())
        reloadData();
    else
        loadState().setReloadDataOnAppear(true);
}

void RootFoldersViewController::migrationCompleted() {
    rootFoldersReloaded();
    reloadData();
}

void RootFoldersViewController::refreshView() {
    SafeMediaViewController::refreshView();
    if (isViewLoaded()) view()->setNeedsDisplay();
}

void RootFoldersViewController::refreshMediaFile(const fnd::Notification&) {
    setRefreshFoldersOnAppear(true);
}

void RootFoldersViewController::loadAndRefreshView(const fnd::Notification&) {
    loadState().setReloadDataOnAppear(true);
}

void RootFoldersViewController::viewerDidDeleteFile(const std::shared_ptr<File>& file) {
    if (auto media = std::dynamic_pointer_cast<MediaFile>(file)) media->doDelete();
    clearFolderInfo();
    if (historyHeaderViewController_) historyHeaderViewController_->refreshView(false);
    loadState().setNeedsReload(true);
    loadState().setReloadDataOnAppear(true);
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kPurgeSubItemsNotification);
}

void RootFoldersViewController::photoModalDidShow(QNPhotoModalViewController& modal) {
    SafeMediaViewController::photoModalDidShow(modal);
    if (historyHeaderViewController_) historyHeaderViewController_->refreshView(false);
}

// Taps and the item menu --------------------------------------------------------------------------------

void RootFoldersViewController::selectedItem(const std::shared_ptr<File>& file) {
    if (!file || !sortControls().orderViewHidden()) return;
    if (selection().active()) {
        if (!file->isFullyDownloaded()) return;
        if (presentation().listViewController())
            inLineEdit(file, false);
        else
            multiSelectedFile(file);
        return;
    }
    if (auto folder = std::dynamic_pointer_cast<Folder>(file)) showFolder(folder);
}

std::vector<std::shared_ptr<HXActionSheetItem>>
RootFoldersViewController::itemsForSecondaryAction(const std::shared_ptr<File>& file) {
    std::vector<std::shared_ptr<HXActionSheetItem>> entries;
    if (!file) return entries;
    auto self = sharedSelf<SafeMediaViewController>();
    using Handler = void (SafeMediaViewController::*)(const std::shared_ptr<HXActionSheetItem>&);
    auto entry = [&](const std::string& title, const char* selector, Handler handler, int style) {
        fnd::TargetAction action(self, selector,
                                 std::function<void(SafeMediaViewController&, fnd::Object*)>(
                                     [handler](SafeMediaViewController& screen, fnd::Object* sender) {
                                         auto* item = dynamic_cast<HXActionSheetItem*>(sender);
                                         (screen.*handler)(item ? item->sharedSelf<HXActionSheetItem>() : nullptr);
                                     }));
        entries.push_back(
            HXActionSheetItem::actionWithTitle(title, nullptr, std::move(action), std::any(file), style, true));
    };
    if (allows().canEditFile(file))
        entry("Edit", "actionEditFromLongPress:", &SafeMediaViewController::actionEditFromLongPress,
              HXActionSheetItem::StyleNormal);
    if (allows().canMoveFile(file))
        entry(fnd::localized("Move"), "actionMoveFromLongPress:", &SafeMediaViewController::actionMoveFromLongPress,
              HXActionSheetItem::StyleNormal);
    if (std::dynamic_pointer_cast<MediaFile>(file))
        entry(titleForDeleteActionForFile(file).value_or(""), "confirmDeleteSingleFile:",
              &SafeMediaViewController::confirmDeleteSingleFile, HXActionSheetItem::StyleDestructive);
    return entries;
}

// Adding a root folder -------------------------------------------------------------------------------

void RootFoldersViewController::actionAdd(const ui::View::Ptr& sender) {
    if (inLineEditViewController()) {
        postponeUntilEditorCloses(PostActionAdd, sender);
        return;
    }
    auto import = PhotoLibraryImport::shared();
    if (import && import->isImporting() && import->hasHiddenPicker()) {
        if (auto nav = navigationController(); nav && import->importNavController())
            nav->presentViewController(import->importNavController(), true);
        return;
    }
    std::weak_ptr<RootFoldersViewController> weak = sharedSelf<RootFoldersViewController>();
    auto newFolder = HXActionSheetItem::actionWithTitle(
        fnd::localized("New Folder"), browsing::themeImageForConstant("AddIconNewFolder"), [weak] {
            Relaymark::sharedInstance().registerEvent("action-add-root-folder");
            if (auto self = weak.lock()) self->actionAddFolder();
        });
    auto cancel = HXActionSheetItem::actionWithTitle(fnd::localized("Cancel"), HXActionSheetItem::StyleCancel, [] {});
    auto sheet = HXActionSheet::make(fnd::localized("Add"), actionSheets().shared(), {newFolder, cancel});
    actionSheets().setCurrentActionSheet(sheet);
    sheet->setLayoutStyle(1);
    if (DeviceType::isiPadUI()) {
        auto navigation = std::make_shared<HXNavigationController>();
        actionSheets().setPopoverNavigationController(navigation);
        auto base = appBaseViewController();
        sheet->showFromView(sender, base ? base->view() : nullptr, true, navigation);
    } else {
        sheet->showInView(nullptr);
    }
}

void RootFoldersViewController::createiPhoneToolbar() {
    if (auto add = toolbar().addButton()) add->setEnabled(allows().canImport());
    SafeMediaViewController::createiPhoneToolbar();
    toolbar().showAccountButton(*this);
}

// Selecting and deleting several folders ---------------------------------------------------------------

void RootFoldersViewController::createMultiActionToolbar() {
    ButtonPtr move = moveButton() ? moveButton() : rootMoveButton_;
    if (!move) {
        rootMoveButton_ = MediaToolbar::titledButton(*this, "Move", "actionMove:", [](MediaViewController& c) {
            if (auto* screen = dynamic_cast<SafeMediaViewController*>(&c)) screen->actionMove(nullptr);
        });
        move = rootMoveButton_;
    }
    std::vector<ButtonPtr> items;
    const bool canMove = capabilities().moveFiles;
    if (DeviceType::isiPadUI()) {
        if (canMove) items.push_back(move);
        items.push_back(toolbar().deleteButton());
    } else {
        auto flexible = [] { return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace); };
        items.push_back(flexible());
        if (canMove) {
            items.push_back(move);
            items.push_back(flexible());
        }
        items.push_back(toolbar().deleteButton());
        items.push_back(flexible());
    }
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    setToolbarItems(std::move(items), false);
    updateMultiButtons();
}

void RootFoldersViewController::updateMultiButtons() {
    if (!selection().active()) return;
    const int n = int(selection().items().size());
    for (const auto& button : {toolbar().deleteButton(), moveButton(), rootMoveButton_})
        if (button) button->setEnabled(n > 0);
    const std::string title =
        n == 0 ? std::string("Select Items") : fnd::format("%i Folder%@ Selected", n, std::string(n == 1 ? "" : "s"));
    if (auto item = navigationItem()) item->setTitle(title);
}

void RootFoldersViewController::setTagging(bool tagging, bool animated) {
    SafeMediaViewController::setTagging(tagging, animated);
    if (historyHeaderViewController_) historyHeaderViewController_->setIsDisabled(tagging, animated);
}

void RootFoldersViewController::actionDeleteMultipleConfirmed() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    const FileList selected = selection().items();
    std::vector<ui::IndexPath> paths;
    auto content = presentation().selectedViewController();
    for (const auto& file : selected) {
        if (content) {
            const auto path = content->indexPathForFile(file);
            // A folder no longer listed has no row to take away.
            if (path.row >= 0) paths.push_back(path);
        }
        if (auto folder = std::dynamic_pointer_cast<Folder>(file); folder && fileSystem)
            fileSystem->deleteRootFolder(folder);
    }
    FileList remaining;
    for (const auto& file : listing().files())
        if (std::find(selected.begin(), selected.end(), file) == selected.end()) remaining.push_back(file);
    setFiles(remaining);
    selection().items().clear();
    ActivityMessage::currentMessage()->displayCompleted("", -1.0);
    updateMultiButtons();
    auto& center = fnd::NotificationCenter::defaultCenter();
    if (!remaining.empty() && content) {
        std::weak_ptr<RootFoldersViewController> weak = sharedSelf<RootFoldersViewController>();
        content->didDeleteFilesAtIndexes(paths, [weak] {
            auto self = weak.lock();
            if (!self) return;
            const bool wasPrevented = self->loadState().preventLoading();
            if (!wasPrevented) self->setPreventLoading(true);
            fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRootFolderReloadedNotification);
            if (!wasPrevented) self->setPreventLoading(false);
            self->presentation().sanitiseCurrentOffset(true);
        });
        return;
    }
    if (DeviceType::isiPadUI())
        center.post(kDisableEditModeNotification);
    else
        setTagging(false, false);
    center.post(QNFileSystem::kRootFolderReloadedNotification);
}

// In-place rename ----------------------------------------------------------------------------------------

void RootFoldersViewController::inLineEditViewControllerDidBreakout() {
    SafeMediaViewController::inLineEditViewControllerDidBreakout();
    if (selection().active()) return;
    if (auto segmented = segmentedViewController()) segmented->setEditing(true, true);
    segmentedControlEditingFromInLineEditor_ = true;
}

void RootFoldersViewController::inLineEditViewControllerDidEnd() {
    if (segmentedControlEditingFromInLineEditor_) {
        segmentedControlEditingFromInLineEditor_ = false;
        if (auto segmented = segmentedViewController()) segmented->setEditing(false, true);
    }
    SafeMediaViewController::inLineEditViewControllerDidEnd();
}

// The recently viewed strip ------------------------------------------------------------------------------

void RootFoldersViewController::setupHistoryHeaderViewController() {
    auto account = rootFoldersCurrentAccount();
    std::shared_ptr<QNAccountMediaHistory> history;
    if (account) history = (fileSystemTypes() & kFileSystemICloud) ? account->historyCloud() : account->historyLocal();
    if (!history) return;
    historyHeaderViewController_ = std::make_shared<HistoryHeaderViewController>(history);
    historyHeaderViewController_->setDelegate(weakSelf<RootFoldersViewController>());
    auto media = mediaView();
    auto strip = historyHeaderViewController_->view();
    media->addSubview(strip);
    media->setHeaderView(strip);
    historyHeaderViewController_->historyHeaderView()->sizeToFit();
    media->setHideHeaderOnScroll(true);
    if (!historyHeaderViewController_->shouldBeVisible()) media->setHeaderHidden(true, false);
}

void RootFoldersViewController::history(HistoryHeaderViewController& strip, const std::shared_ptr<File>& file) {
    if (!file || !file->isVideo()) return;
    FileList playlist = strip.files();
    std::reverse(playlist.begin(), playlist.end());
    showViewer(file, playlist, strip.collectionViewController());
    strip.setNeedsReload();
}

// Life cycle -----------------------------------------------------------------------------------------

void RootFoldersViewController::observeRootNotifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<RootFoldersViewController> weak = sharedSelf<RootFoldersViewController>();
    auto on = [&](const char* name, void (RootFoldersViewController::*handler)()) {
        center.addObserver(this, name, nullptr, [weak, handler](const fnd::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        });
    };
    on(QNFileSystem::kRootFolderReloadedNotification, &RootFoldersViewController::rootFoldersReloaded);
    on(QNFileSystem::kMigrationCompleted, &RootFoldersViewController::migrationCompleted);
    on((fileSystemTypes() & kFileSystemICloud) ? QNFileSystem::kCloudRootFolderReloadedNotification
                                               : QNFileSystem::kLocalRootFolderReloadedNotification,
       &RootFoldersViewController::rootFoldersReloaded);
    center.addObserver(this, kBulkFileImportFinishedNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->reloadData();
    });
    center.addObserver(this, QNFileSystem::kRefreshViewsNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->refreshView();
    });
}

void RootFoldersViewController::viewDidLoad() {
    loadState().setReloadDataOnAppear(false);
    installSortOptions();
    loadState().setRequiresConnection(false);
    SafeMediaViewController::viewDidLoad();
    // The folder screen installs its own choices; the root list offers no size order.
    installSortOptions();
    observeRootNotifications();
    setupHistoryHeaderViewController();
}

void RootFoldersViewController::viewWillAppear(bool animated) {
    SafeMediaViewController::viewWillAppear(animated);
    toolbar().showAccountButton(*this);
    setNavigationItemTitle();
    if (historyHeaderViewController_) historyHeaderViewController_->viewWillAppear(true);
}

void RootFoldersViewController::viewDidAppear(bool animated) {
    if (historyHeaderViewController_) historyHeaderViewController_->viewDidAppear(true);
    SafeMediaViewController::viewDidAppear(animated);
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) fileSystem->setCurrentlyVisibleFolder(nullptr);
}

void RootFoldersViewController::viewDidDisappear(bool animated) {
    SafeMediaViewController::viewDidDisappear(animated);
    for (const auto& file : selection().items()) file->setTagged(0);
}

void RootFoldersViewController::viewDidUnload() {
    SafeMediaViewController::viewDidUnload();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
