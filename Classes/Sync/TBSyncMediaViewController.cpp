#include "Classes/Sync/TBSyncMediaViewController.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/Video.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/TBSync/TBSyncFileStore+OnDemand.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncShare.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>

FND_DEFINE_CLASS(TBSyncMediaViewController, "TBSyncMediaViewController", SafeMediaViewController, c) {
    c.factory();
    c.method("registrationStatusUpdated", &TBSyncMediaViewController::registrationStatusUpdated);
}

namespace {

constexpr double kHeaderWidth = 320;
// The heads-up's information icon.
constexpr int kDownloadInfoIcon = 1;

bool fileHasExtensionIn(const File& file, const std::vector<std::string>& extensions) {
    const std::string name = file.relativePath().empty() ? file.filename().value_or(file.name().value_or(""))
                                                        : file.relativePath();
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(name));
    return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool isVideoName(const File& file) { return fileHasExtensionIn(file, Video::fileExtensions()); }

std::shared_ptr<TBSyncFileStore> syncStoreOf(const std::shared_ptr<File>& file) {
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    return media ? std::dynamic_pointer_cast<TBSyncFileStore>(media->fileStore()) : nullptr;
}

} // namespace

std::shared_ptr<TBSyncFileStore> TBSyncMediaViewController::currentSyncStore() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    return fileSystem ? fileSystem->syncFileStore() : nullptr;
}

TBSyncMediaViewController::Rights TBSyncMediaViewController::rightsFor(std::int32_t permission, bool ownFile) {
    Rights rights;
    rights.add = (permission & kPermissionAdd) != 0;
    // Only the two rights sets the member screen hands out offer deleting at all; within them a
    // member deletes their own files, and others' only with the delete bit.
    rights.offerDelete = permission == 3 || permission == 15;
    rights.deleteFile = rights.offerDelete && (ownFile || (permission & kPermissionDelete) != 0);
    rights.editFile = ownFile || (permission & kPermissionEdit) != 0;
    return rights;
}

std::pair<std::string, std::int32_t>
TBSyncMediaViewController::headerTextFor(const std::optional<std::string>& ownerName,
                                         const std::vector<TBSyncShare>& shares) {
    if (ownerName) return {fnd::format("Shared by %@", *ownerName), TBSyncFolderHeaderView::StyleJoined};
    if (shares.size() == 1)
        return {fnd::format("Shared with %@", shares.front().displayName()), TBSyncFolderHeaderView::StyleShared};
    if (shares.size() > 1)
        return {fnd::format("Shared with %i people", static_cast<int>(shares.size())), TBSyncFolderHeaderView::StyleShared};
    return {"This folder is not being shared", TBSyncFolderHeaderView::StyleNotShared};
}

namespace {

// A shared folder: adding and deleting as the share's permission gives them (per item, as the
// user's own or another's); no new folders, moves, custom order or sharing on.
MediaViewCapabilities sharedFolderCapabilities() {
    using Screen = TBSyncMediaViewController;
    auto shared = SafeMediaViewController::vaultCapabilities();
    shared.import = shared.folderAdd = MediaViewCapabilities::ruleOf<Screen>([](const Screen& screen) {
        return Screen::rightsFor(screen.permission(), true).add;
    });
    shared.deleteFiles = MediaViewCapabilities::ruleOf<Screen>([](const Screen& screen) {
        return Screen::rightsFor(screen.permission(), true).offerDelete;
    });
    using Item = std::shared_ptr<File>;
    shared.deleteFile = MediaViewCapabilities::fileRuleOf<Screen>([](const Screen& screen, const Item& file) {
        return file && Screen::rightsFor(screen.permission(), file->isShareOwner()).deleteFile;
    });
    shared.editFile = MediaViewCapabilities::fileRuleOf<Screen>([](const Screen& screen, const Item& file) {
        return file && Screen::rightsFor(screen.permission(), file->isShareOwner()).editFile;
    });
    shared.createFolder = false;
    shared.moveFiles = false;
    shared.customSort = false;
    shared.shareMorwenth = false;
    return shared;
}

} // namespace

TBSyncMediaViewController::TBSyncMediaViewController() {
    setCapabilities(sharedFolderCapabilities());
    attachManager();
}

TBSyncMediaViewController::TBSyncMediaViewController(const std::shared_ptr<Folder>& folder)
    : SafeMediaViewController(folder) {
    setCapabilities(sharedFolderCapabilities());
    attachManager();
}

TBSyncMediaViewController::~TBSyncMediaViewController() = default;

void TBSyncMediaViewController::attachManager() {
    auto store = currentSyncStore();
    manager_ = store ? store->syncManager() : TBSyncManager::sharedPointer();
    setFileSystemTypes(kFileSystemSync);
}

std::int32_t TBSyncMediaViewController::permission() const {
    auto shown = folder();
    return shown && manager_ ? manager_->permissionsForDirectory(shown->relativePath()) : 0;
}

// --- Adding ----------------------------------------------------------------------------------------------

void TBSyncMediaViewController::actionAdd(const ui::View::Ptr& sender) {
    if (manager_ && manager_->quotaExceeded()) {
        MessageAlert::showErrorMessage(TBSyncManager::kQuotaExceededReason);
        return;
    }
    SafeMediaViewController::actionAdd(sender);
}

void TBSyncMediaViewController::finishedAddMedia() {
    auto store = currentSyncStore();
    const auto message = store ? store->lastAddFileErrorMessage() : std::nullopt;
    if (!message) return;
    // Said once: the store keeps it until the next add asks, which may never come.
    store->clearLastAddFileErrorMessage();
    // A refusal for the used-up quota is said too: the add would otherwise vanish without a word.
    MessageAlert::showErrorMessage(*message);
    reloadData();
}

bool TBSyncMediaViewController::folderLeftTheArea() const {
    auto shown = folder();
    auto store = currentSyncStore();
    return shown && store && store->fsPath() && !store->isDirectory(shown->relativePath());
}

void TBSyncMediaViewController::rootFoldersReloaded() {
    if (!isViewLoaded()) return;
    if (folderLeftTheArea()) {
        leaveForTheScreenBelow();
        return;
    }
    if (auto add = toolbar().addButton()) add->setEnabled(allows().canImport());
    // The phone's toolbar shows the add button only where adding is allowed.
    createiPhoneToolbar();
    reloadData();
}

void TBSyncMediaViewController::leaveForTheScreenBelow() {
    // Nothing added here could reach anyone any more: back to the screen below, which the lowest
    // screen of a vanished folder leads to for all of them above it.
    auto nav = navigationController();
    auto platform = std::dynamic_pointer_cast<ui::NavigationController>(nav);
    auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(nav);
    const auto stack = platform  ? platform->viewControllers()
                       : layered ? layered->viewControllers()
                                 : std::vector<ui::ViewController::Ptr>{};
    const auto self =
        std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    if (self == stack.end() || self == stack.begin()) return;
    const auto below = *std::prev(self);
    if (auto lower = std::dynamic_pointer_cast<TBSyncMediaViewController>(below);
        lower && lower->folderLeftTheArea())
        return;
    if (platform)
        platform->popToViewController(below, true);
    else
        layered->popToViewController(below, true);
}

void TBSyncMediaViewController::showFolder(const std::shared_ptr<Folder>& folder) {
    TBSyncRootFoldersViewController::pushFolderScreen(*this, folder, fileSystemTypes());
}

void TBSyncMediaViewController::saveUIState() {
    SafeMediaViewController::saveUIState();
    const auto& security = QNSettings::sharedInstance().security();
    auto account = security ? security->currentAccount() : nullptr;
    if (!account) return;
    account->setPreservationViewType(TBSyncRootFoldersViewController::kViewType);
    QNSettings::sharedInstance().save();
}

// --- The sharing band -----------------------------------------------------------------------------------

void TBSyncMediaViewController::setupMediaFilter(bool animated) {
    auto view = mediaView();
    if (!view) return;
    if (folderHeaderView_ && !headerNeedsRefresh_) return;
    if (folderHeaderView_) {
        folderHeaderView_->removeFromSuperview();
        if (view->headerView() == folderHeaderView_) view->setHeaderView(nullptr);
    }
    headerNeedsRefresh_ = false;
    view->setDisableHideHeaderOnEmpty(true);

    auto header = std::make_shared<TBSyncFolderHeaderView>(gfx::Rect{0, 0, kHeaderWidth, TBSyncFolderHeaderView::kHeight});
    header->setDelegate(std::static_pointer_cast<TBSyncFolderHeaderViewDelegate>(sharedSelf<TBSyncMediaViewController>()));
    auto shown = folder();
    std::vector<TBSyncShare> shares;
    if (shown && manager_) shares = manager_->sharesForFolder(shown->relativePath()).value_or(shares);
    const auto [text, style] = headerTextFor(shown ? shown->shareOwnerName() : std::nullopt, shares);
    header->labelView()->setText(text);
    header->setStatusStyle(style);
    if (style != TBSyncFolderHeaderView::StyleJoined)
        header->disclosureView()->setImage(gfx::Image::named("tbsync-folder-header-disclosure.png"));
    folderHeaderView_ = header;
    view->addSubview(header);
    view->setHeaderView(header);
    presentation().updateContentInset(animated);
    if (auto content = presentation().selectedViewController()) content->adjustContentInset();
}

void TBSyncMediaViewController::syncFolderHeaderWasSelected(TBSyncFolderHeaderView&) {
    auto shown = folder();
    if (!shown) return;
    headerNeedsRefresh_ = true;
    auto share = std::make_shared<TBSyncShareViewController>();
    share->setFolder(shown);
    share->setTitle(fnd::format("Share %@", shown->title().value_or("")));
    share->setDelegate(std::static_pointer_cast<TBSyncShareViewControllerDelegate>(sharedSelf<TBSyncMediaViewController>()));
    auto navigation = HXNavigationController::withRootViewController(share);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    shareController_ = share;
    presentViewController(navigation, true);
}

void TBSyncMediaViewController::tbSyncShareControllerDone() {
    headerNeedsRefresh_ = true;
    setupMediaFilter(false);
    dismissViewControllerAnimated(true);
}

// --- Files still on the service ---------------------------------------------------------------------------

void TBSyncMediaViewController::playVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView,
                                          const ui::View::Ptr& hostView) {
    // The platform player streams its own formats from the signed address; the others need the file.
    if (file && isVideoName(*file) && file->isDownloadedOnDemand() && !fileHasExtensionIn(*file, File::nativeFileExtensions())) {
        startViewerDownload(file);
        return;
    }
    SafeMediaViewController::playVideo(file, thumbnailView, hostView);
}

std::vector<std::shared_ptr<HXActionSheetItem>>
TBSyncMediaViewController::itemsForSecondaryAction(const std::shared_ptr<File>& file) {
    auto entries = SafeMediaViewController::itemsForSecondaryAction(file);
    for (auto& entry : entries) {
        if (entry->title() != "Share") continue;
        fnd::TargetAction action(sharedSelf<TBSyncMediaViewController>(), "actionShareFromLongPress:",
                                 std::function<void(TBSyncMediaViewController&, fnd::Object*)>(
                                     [](TBSyncMediaViewController& screen, fnd::Object* sender) {
                                         auto* item = dynamic_cast<HXActionSheetItem*>(sender);
                                         screen.actionShareFromLongPress(item ? item->sharedSelf<HXActionSheetItem>()
                                                                              : nullptr);
                                     }));
        entry = HXActionSheetItem::actionWithTitle("Share", nullptr, std::move(action), std::any(file),
                                                   HXActionSheetItem::StyleNormal, true);
    }
    return entries;
}

void TBSyncMediaViewController::actionShareFromLongPress(const std::shared_ptr<HXActionSheetItem>& item) {
    std::shared_ptr<File> file;
    if (item) {
        const std::any& info = item->userInfo();
        if (const auto* plain = std::any_cast<std::shared_ptr<File>>(&info)) file = *plain;
        if (const auto* media = std::any_cast<std::shared_ptr<MediaFile>>(&info)) file = *media;
    }
    if (!file) return;
    std::weak_ptr<TBSyncMediaViewController> weak = sharedSelf<TBSyncMediaViewController>();
    doDownloadCheckForFile(file, [weak, file, item] {
        if (auto self = weak.lock()) self->actionShare({file}, item);
    });
}

void TBSyncMediaViewController::viewerWantsToShare(QNViewerViewController& viewer,
                                                   const std::shared_ptr<ui::BarButtonItem>& button) {
    auto file = viewer.currentFile();
    if (!file) return;
    std::weak_ptr<TBSyncMediaViewController> weak = sharedSelf<TBSyncMediaViewController>();
    doDownloadCheckForFile(file, [weak, file, button] {
        if (auto self = weak.lock()) self->actionShare({file}, button);
    });
}

void TBSyncMediaViewController::inLineEditViewControllerEditThumbnail(const ui::View::Ptr& thumbnailView,
                                                                      const std::shared_ptr<File>& file) {
    std::weak_ptr<TBSyncMediaViewController> weak = sharedSelf<TBSyncMediaViewController>();
    doDownloadCheckForFile(file, [weak, thumbnailView, file] {
        if (auto self = weak.lock()) self->SafeMediaViewController::inLineEditViewControllerEditThumbnail(thumbnailView, file);
    });
}

void TBSyncMediaViewController::doDownloadCheckForFile(const std::shared_ptr<File>& file,
                                                       const std::function<void()>& isDownloaded) {
    if (!file) return;
    if (isVideoName(*file) && file->isDownloadedOnDemand()) {
        std::weak_ptr<TBSyncMediaViewController> weak = sharedSelf<TBSyncMediaViewController>();
        MessageAlert::showMessage("To share this file must be downloaded first", "Download ?", "Download", "Cancel",
                                  std::function<void(bool)>([weak, file](bool cancelled) {
                                      auto self = weak.lock();
                                      if (self && !cancelled) self->startViewerDownload(file);
                                  }));
        return;
    }
    if (file->isFullyDownloaded()) {
        if (isDownloaded) isDownloaded();
        return;
    }
    MessageAlert::showErrorMessage("Item has not downloaded yet");
}

void TBSyncMediaViewController::startViewerDownload(const std::shared_ptr<File>& file) {
    auto store = syncStoreOf(file);
    if (!store) return;
    std::weak_ptr<TBSyncMediaViewController> weak = sharedSelf<TBSyncMediaViewController>();
    // The store fetches into the placeholder's own place and keeps its sync identity; nothing of
    // the vault's download queue (its import, its auto-delete) touches a shared file.
    const bool started = TBSyncOnDemand::startDownload(*store, file->relativePath(), [weak](bool) {
        if (auto self = weak.lock()) self->reloadData();
    });
    if (!started) {
        ActivityMessage::currentMessage()->displayInfo("Already downloading", kDownloadInfoIcon);
        return;
    }
    reloadData();
    ActivityMessage::currentMessage()->displayInfo("Downloading", kDownloadInfoIcon);
}

// --- Usage ------------------------------------------------------------------------------------------------

std::shared_ptr<FileStoreQuotaProtocol> TBSyncMediaViewController::currentQuota() const {
    auto shown = folder();
    auto store = shown ? shown->fileStore() : nullptr;
    return store ? store->quota() : nullptr;
}

ui::View::Ptr TBSyncMediaViewController::mediaContentFooterView() {
    return TBSyncRootFoldersViewController::makeQuotaFooterView(currentQuota(), getTotalUnitStringText());
}

void TBSyncMediaViewController::mediaContentRefreshFooterView(const ui::View::Ptr& view) {
    TBSyncRootFoldersViewController::refreshQuotaFooterView(view, currentQuota(), getTotalUnitStringText());
}

void TBSyncMediaViewController::totalCellSelected(const ui::View::Ptr& cell) {
    TBSyncRootFoldersViewController::showUsagePanel(cell);
}

// --- Life cycle ---------------------------------------------------------------------------------------------

void TBSyncMediaViewController::viewDidLoad() {
    SafeMediaViewController::viewDidLoad();
    std::weak_ptr<TBSyncMediaViewController> weak = sharedSelf<TBSyncMediaViewController>();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kTBSyncRegistrationStatusUpdated, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->registrationStatusUpdated();
    });
    center.addObserver(this, QNFileSystem::kTBSyncRootFolderReloadedNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           if (auto self = weak.lock()) self->rootFoldersReloaded();
                       });
}

void TBSyncMediaViewController::viewWillAppear(bool animated) {
    SafeMediaViewController::viewWillAppear(animated);
    if (headerNeedsRefresh_) setupMediaFilter(false);
}

void TBSyncMediaViewController::viewDidAppear(bool animated) {
    if (manager_) manager_->setApplicationIsFocused(true);
    SafeMediaViewController::viewDidAppear(animated);
}

void TBSyncMediaViewController::viewDidDisappear(bool animated) {
    if (manager_) manager_->setApplicationIsFocused(false);
    SafeMediaViewController::viewDidDisappear(animated);
}
