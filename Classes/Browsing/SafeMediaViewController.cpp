#include "Classes/Browsing/SafeMediaViewController.h"

#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/Browsing/ImportNotifications.h"
#include "Classes/Browsing/SortOption.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>

FND_DEFINE_CLASS(SafeMediaViewController, "SafeMediaViewController", MediaViewController, c) {
    c.factory();
    c.method("setFolder:", [](SafeMediaViewController& screen, std::shared_ptr<fnd::Object> folder) {
        screen.setFolder(std::dynamic_pointer_cast<Folder>(folder));
    });
    c.method("setFileSystemTypes:", [](SafeMediaViewController& screen, std::int32_t types) {
        screen.setFileSystemTypes(static_cast<std::uint32_t>(types));
    });
    c.method("setCurrentUIPosition:", [](SafeMediaViewController& screen, float position) {
        screen.setCurrentUIPositionValue(position);
    });
    c.method("reloadData", [](SafeMediaViewController& screen) { screen.reloadData(); });
    c.method("saveUIState", [](SafeMediaViewController& screen) { screen.saveUIState(); });
}

namespace {

constexpr const char* kSafeMediaLog = "SafeMediaViewController";
constexpr const char* kHintImageConstant = "NoMediaImportHintImage";

std::shared_ptr<QNAccount> safeMediaCurrentAccount() {
    auto security = QNSettings::sharedInstance().security();
    return security ? security->currentAccount() : nullptr;
}

// Whether the notification concerns the folder at `path`: it names no path, or that one.
bool concernsPath(const fnd::Notification& n, const char* key, const std::optional<std::string>& path) {
    const auto found = n.userInfo.find(key);
    if (found == n.userInfo.end() || !found->second.string()) return true;
    return path && *found->second.string() == *path;
}

} // namespace

// ---- creation ----

SafeMediaViewController::SafeMediaViewController() {
    setCapabilities(vaultCapabilities());
    loadState().setRequiresConnection(false);
    // The global scope searches every folder of the screen's kind of store.
    mediaSearch().setGlobalScopeTitle([this]() -> std::string {
        if (fileSystemTypes_ & kFileSystemLocal) return "All Local";
        if (fileSystemTypes_ & kFileSystemICloud) return "All Cloud";
        if (fileSystemTypes_ & kFileSystemSync) return "All Morwenth";
        return title();
    });
}

MediaViewCapabilities SafeMediaViewController::vaultCapabilities() {
    MediaViewCapabilities vault;
    vault.folderAdd = true;
    vault.shareMorwenth = MediaViewCapabilities::Rule([](const MediaViewController&) {
        const auto properties = Relaymark::sharedInstance().applicationProperties();
        const auto found = properties.find("morwenthDisabled2");
        return found == properties.end() || !found->second.boolValue();
    });
    vault.deleteAction = [](const MediaViewController& screen, const std::shared_ptr<File>& file) {
        // A streaming folder is a directory that is not a vault folder: it has no store to delete from.
        const bool streamingFolder = file && file->isDirectory() && !std::dynamic_pointer_cast<Folder>(file);
        return screen.allows().canDelete() && screen.allows().canDeleteFile(file) && file && !streamingFolder;
    };
    // The viewer deletes what the screen would.
    vault.viewerDeleteFile = [](const MediaViewController& screen, const std::shared_ptr<File>& file) {
        return screen.allows().canDeleteFile(file);
    };
    return vault;
}

SafeMediaViewController::SafeMediaViewController(const std::shared_ptr<Folder>& folder) : SafeMediaViewController() {
    if (!folder) return;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto fresh = std::make_shared<Folder>(folder->relativePath(), folder->fileStore(),
                                          fileSystem ? fileSystem->cacheFileStore() : nullptr);
    MediaViewController::setFolder(fresh);
    setTitle(folder->title().value_or(""));
}

SafeMediaViewController::~SafeMediaViewController() {
    if (inLineEditViewController_) inLineEditViewController_->setDelegate({});
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    listing().setSortOptions({});
}

std::shared_ptr<Folder> SafeMediaViewController::folder() const {
    return std::dynamic_pointer_cast<Folder>(MediaViewController::folder());
}

void SafeMediaViewController::setFolder(std::shared_ptr<Folder> folder) {
    MediaViewController::setFolder(std::move(folder));
}

std::shared_ptr<FileStoreProtocol> SafeMediaViewController::fileStoreForFileSystemTypes() const {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem) return nullptr;
    if (fileSystemTypes_ & kFileSystemLocal) return fileSystem->libraryFileStore();
    if (fileSystemTypes_ & kFileSystemICloud) return fileSystem->cloudFileStore();
    if (fileSystemTypes_ & kFileSystemSync) return fileSystem->syncFileStore();
    return nullptr;
}

bool SafeMediaViewController::isCloudScreen() const {
    if (auto f = folder(); f && std::dynamic_pointer_cast<CloudFileStore>(f->fileStore())) return true;
    return (fileSystemTypes_ & kFileSystemICloud) != 0;
}

void SafeMediaViewController::showFolder(const std::shared_ptr<Folder>& folder) {
    if (!folder) return;
    auto screen = std::make_shared<SafeMediaViewController>();
    screen->setFolder(folder);
    screen->setTitle(folder->title().value_or(""));
    screen->setFileSystemTypes(fileSystemTypes_);
    if (auto parent = parentViewController())
        if (auto host = parent->parentViewController()) host->navigationItem()->setTitle(folder->title().value_or(""));
    auto nav = navigationController();
    if (auto platform = std::dynamic_pointer_cast<ui::NavigationController>(nav))
        platform->pushViewController(screen, true);
    else if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(nav))
        layered->pushViewController(screen, true);
}

// ---- loading ----

void SafeMediaViewController::loadData() {
    auto f = folder();
    if (!f) return;
    f->loadAllSubItems();
    auto children = f->subItems();
    setFiles(children ? *children : FileList{});
    loadDownloadingFiles();
}

void SafeMediaViewController::loadDownloadingFiles() {
    auto f = folder();
    if (!f) return;
    // The download queue belongs to the main thread; a background load reads it there.
    std::vector<std::shared_ptr<File>> jobs;
    fnd::performOnMainThreadAndWait([&] {
        for (const auto& download : DownloadManager::sharedInstance().pendingDownloads()) {
            auto job = std::dynamic_pointer_cast<QNConvertFile>(download->object());
            if (!job || !job->destinationFolder() || job->destinationFolder()->path() != f->path()) continue;
            job->setDownloadStatus(static_cast<std::int32_t>(download->status()));
            jobs.push_back(job);
        }
    });
    if (jobs.empty()) return;
    const auto current = listing().shared();
    FileList collected;
    for (const auto& job : jobs)
        if (std::find(current->begin(), current->end(), job) == current->end()) collected.push_back(job);
    if (collected.empty()) return;
    collected.insert(collected.end(), current->begin(), current->end());
    setFiles(std::move(collected));
}

bool SafeMediaViewController::controllerRequiresBackgroundLoad() {
    auto f = folder();
    if (!f) return false;
    // A transient folder knows its count only when it was told. A folder of a store lists its
    // directory only as far as the threshold: which side of it the folder is on is all that
    // matters here, and a large folder is listed in full by its load right after.
    if (f->hasAccurateSubItemCount()) return f->File::subItemCount() > kBackgroundLoadThreshold;
    return f->fileStore() && f->subItemCountExceeds(kBackgroundLoadThreshold);
}

// ---- keeping the list current ----

void SafeMediaViewController::purgeSubItems(const fnd::Notification& n) {
    auto f = folder();
    if (!concernsPath(n, QNFileSystem::kPurgeSubItemsNotificationPathDictKey,
                      f ? std::optional<std::string>(f->path()) : std::nullopt))
        return;
    for (const auto& file : listing().files()) {
        FND_LOG_DEBUG(kSafeMediaLog, "Purging %s", file->description().c_str());
        if (auto sub = std::dynamic_pointer_cast<Folder>(file)) {
            sub->purgeSubItems();
            sub->clearRecreatableThumbnail();
        }
    }
    if (f) {
        f->purgeSubItems();
        f->clearRecreatableThumbnail();
    }
}

void SafeMediaViewController::loadAndRefreshView(const fnd::Notification& n) {
    auto f = folder();
    if (!concernsPath(n, QNFileSystem::kRefreshViewsNotificationPathDictKey,
                      f ? std::optional<std::string>(f->path()) : std::nullopt))
        return;
    if (loadState().preventLoading()) {
        loadState().setDeferedLoadPending(true);
        return;
    }
    if (!presentation().viewIsAppeared()) {
        loadState().setReloadDataOnAppear(true);
        return;
    }
    const auto refreshOnly = n.userInfo.find(QNFileSystem::kRefreshViewsNotificationRefreshOnlyKey);
    if (refreshOnly != n.userInfo.end() && refreshOnly->second.boolValue())
        refreshView();
    else
        reloadData();
}

void SafeMediaViewController::refreshView() {
    resetFolderDisplayDepths();
    MediaViewController::refreshView();
}

void SafeMediaViewController::refreshMediaFile(const fnd::Notification& n) {
    refreshFoldersOnAppear_ = true;
    MediaViewController::refreshMediaFile(n);
}

void SafeMediaViewController::clearFolderInfo() {
    for (const auto& file : listing().files())
        if (auto sub = std::dynamic_pointer_cast<Folder>(file)) {
            sub->purgeFolderInfo();
            presentation().updatedFile(sub);
        }
}

void SafeMediaViewController::downloadManagerUpdated(const fnd::Notification& n) {
    if (!presentation().viewIsAppeared() || !n.object) return;
    const auto* download = static_cast<const Download*>(n.object);
    auto job = std::dynamic_pointer_cast<ConvertFile>(download->object());
    if (!job) return;
    const auto path = job->absolutePath();
    bool reload = false;
    for (const auto& file : listing().files()) {
        auto listed = std::dynamic_pointer_cast<ConvertFile>(file);
        if (!listed || listed->absolutePath() != path) continue;
        listed->setPercentDone(job->percentDone());
        listed->setElapsedSeconds(job->elapsedSeconds());
        listed->setTotalDownloadBytes(job->totalDownloadBytes());
        listed->setDownloadedBytes(job->downloadedBytes());
        // Progress runs from 0 to 1; a finished job is whole at 1 or more, whatever rounding the
        // transfer's last step had.
        if (listed->percentDone() >= 1.0f)
            reload = true;
        else
            presentation().updatedFile(listed);
    }
    if (reload) reloadData();
}

void SafeMediaViewController::downloadManagerFinished(const fnd::Notification&) {
    if (auto f = folder()) f->purgeSubItems();
    if (presentation().viewIsAppeared()) {
        loadState().setNeedsReload(true);
        reloadData();
    } else {
        loadState().setReloadDataOnAppear(true);
    }
    finishedAddMedia();
}

// ---- answers to the base ----

fnd::Size SafeMediaViewController::iconSize() const { return File::classIconSize(); }

gfx::Image::Ptr SafeMediaViewController::thumbnailForFile(const std::shared_ptr<File>& file) {
    if (!file) return nullptr;
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    if (!media) return file->image();
    return media->thumbnailIsCached() ? media->getThumbnailImage() : nullptr;
}

SafeMediaViewController::EmptyStateKeys SafeMediaViewController::emptyStateKeys(bool cloud, std::int32_t cloudStatus) {
    if (!cloud) return {"NoMediaTitle", "NoMediaMessage", "empty-image-no-media.png"};
    const std::string image = "empty-image-no-media-icloud.png";
    switch (cloudStatus) {
    case 0:
        return {"iCloudBusyTitle", "iCloudBusyMessage", image};
    case 1:
        return {"NoMediaTitle", "NoMediaMessageiCloud", image};
    default:
        return {"iCloudNotAvailableTitle", "iCloudNotAvailableMessage", image};
    }
}

MediaViewController::EmptyItem SafeMediaViewController::getEmptyItem() {
    const bool cloud = isCloudScreen();
    auto fileSystem = cloud ? QNFileSystem::currentAccountFileSystem() : nullptr;
    const auto keys = emptyStateKeys(cloud, fileSystem ? fileSystem->cloudStatus() : -1);
    // Where nothing may be added (a shared folder the user only views) there is no + button to
    // point at.
    const auto message =
        allows().canImport() ? std::optional<std::string>(fnd::localized(keys.message)) : std::nullopt;
    return std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
        fnd::localized(keys.title), message, keys.image, std::nullopt));
}

void SafeMediaViewController::setEmptyItem(const EmptyItem& item) {
    MediaViewController::setEmptyItem(item);
    if (hintImageView_) {
        hintImageView_->removeFromSuperview();
        hintImageView_.reset();
    }
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    // A theme without the hint has no picture to show; the list is still marked empty.
    const bool hasHint = theme && theme->hasConstant(kHintImageConstant);
    const bool showing = loadingViews().messageView() != nullptr;
    if ((showing && showHintImage() && hasHint) || listing().count() == 0) {
        if (hasHint && showing) {
            auto image = theme->imageForConstant(kHintImageConstant);
            auto imageView = std::make_shared<ui::ImageView>(image);
            imageView->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                           ui::ViewAutoresizingFlexibleRightMargin);
            const auto size = image ? image->size() : gfx::Size{};
            imageView->setFrame({view()->bounds().size.width - size.width, 0, size.width, size.height});
            loadingViews().messageView()->addSubview(imageView);
            hintImageView_ = imageView;
        }
        mediaView()->setIsEmpty(true);
    } else {
        mediaView()->setIsEmpty(false);
    }
}

// ---- taps, history, saved position ----

void SafeMediaViewController::selectedItem(const std::shared_ptr<File>& file) {
    if (!file) return;
    if (inLineEditViewController_ && !selection().active()) {
        closeInLineEditViewController();
        return;
    }
    if (!sortControls().orderViewHidden()) return;
    if (selection().active()) {
        const bool job = std::dynamic_pointer_cast<ConvertFile>(file) != nullptr;
        if (file->isFullyDownloaded() || job || file->isDownloadedOnDemand()) {
            if (presentation().listViewController() && !job)
                inLineEdit(file, false);
            else
                multiSelectedFile(file);
        }
        return;
    }
    if (auto sub = std::dynamic_pointer_cast<Folder>(file)) {
        showFolder(sub);
        return;
    }
    if (DeviceType::isiPadUI()) {
        auto d = delegate();
        if (d && d->mediaControllerPlayFile(file).value_or(false)) return;
    }
    handOver().showViewer(file);
}

void SafeMediaViewController::addMediaToHistory(const std::shared_ptr<File>& file) {
    auto account = safeMediaCurrentAccount();
    if (!account || account->historyDisabled() || !file) return;
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    const bool cloud = media && std::dynamic_pointer_cast<CloudFileStore>(media->fileStore());
    const auto& history = cloud ? account->historyCloud() : account->historyLocal();
    if (history) history->addToHistory(file);
}

void SafeMediaViewController::saveUIState() {
    auto account = safeMediaCurrentAccount();
    if (!account) return;
    account->setPreservationOffset(static_cast<float>(presentation().currentUIPosition()));
    auto f = folder();
    account->setPreservationPath(f ? std::optional<std::string>(f->relativePath()) : std::nullopt);
    account->setPreservationViewType((fileSystemTypes_ & kFileSystemICloud) ? 1 : 0);
    QNSettings::sharedInstance().save();
}

// ---- life cycle ----

void SafeMediaViewController::observeFolderNotifications() {
    if (observingFolder_) return;
    observingFolder_ = true;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kBulkFileImportFinishedNotification, nullptr,
                       [this](const fnd::Notification&) { finishedAddMedia(); });
    center.addObserver(this, kBulkFileImportFinishedNotification, nullptr,
                       [this](const fnd::Notification&) { reloadData(); });
    center.addObserver(this, QNFileSystem::kPurgeSubItemsNotification, nullptr,
                       [this](const fnd::Notification& n) { purgeSubItems(n); });
    center.addObserver(this, QNFileSystem::kRefreshViewsNotification, nullptr,
                       [this](const fnd::Notification& n) { loadAndRefreshView(n); });
    center.addObserver(this, kDownloadManagerUpdatedNotification, nullptr,
                       [this](const fnd::Notification& n) { downloadManagerUpdated(n); });
    center.addObserver(this, kDownloadManagerFinishedNotification, nullptr,
                       [this](const fnd::Notification& n) { downloadManagerFinished(n); });
    center.addObserver(
        this, AssetImportManagerFinishedImportNotification, nullptr,
        [this](const fnd::Notification& n) { assetImportManagerFinishedImportNotification(n); });
    center.addObserver(this, AssetImportManagerWantsToHideNotification, nullptr,
                       [this](const fnd::Notification&) { assetPickerWantsToHide(); });
}

void SafeMediaViewController::viewDidLoad() {
    loadState().setReloadDataOnAppear(false);
    navigationItem()->setHidesBackButton(false);
    std::vector<std::shared_ptr<SortOption>> options{
        SortOption::make(SortOption::ModeName, "Z-A", "A-Z"),
        SortOption::make(SortOption::ModeSize, "Size", "Size"),
        SortOption::make(SortOption::ModeDate, "Date", "Date"),
    };
    if (capabilities().customSort) options.push_back(SortOption::make(SortOption::ModeCustom, "Custom"));
    listing().setSortOptions(std::move(options));
    loadState().setRequiresConnection(false);
    observeFolderNotifications();
    // Each button sends itself: the share popover points at it, and a move from the button
    // moves the ticked items (without a sender it would take the single-item path).
    shareButton_ = MediaToolbar::titledButton(*this, "Share", "actionShareFromMultiSelect:", [](MediaViewController& c) {
        auto& screen = static_cast<SafeMediaViewController&>(c);
        screen.actionShareFromMultiSelect(screen.shareButton_);
    });
    moveButton_ = MediaToolbar::titledButton(*this, "Move", "actionMove:", [](MediaViewController& c) {
        auto& screen = static_cast<SafeMediaViewController&>(c);
        screen.actionMove(screen.moveButton_);
    });
    MediaViewController::viewDidLoad();
}

void SafeMediaViewController::viewWillAppear(bool animated) {
    MediaViewController::viewWillAppear(animated);
    if (!DeviceType::isiPadUI())
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
            nav->setToolbarHidden(false, animated);
    if (refreshFoldersOnAppear_) {
        clearFolderInfo();
        refreshFoldersOnAppear_ = false;
    }
}

void SafeMediaViewController::viewDidAppear(bool animated) {
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, AssetImportManagerNeedsDisplayNotification, nullptr,
        [this](const fnd::Notification& n) { showAssetPickerNotification(n); });
    MediaViewController::viewDidAppear(animated);
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) fileSystem->setCurrentlyVisibleFolder(folder());
}

void SafeMediaViewController::viewWillDisappear(bool animated) {
    MediaViewController::viewWillDisappear(animated);
    closeInLineEditViewController();
}

void SafeMediaViewController::viewDidDisappear(bool animated) {
    fnd::NotificationCenter::defaultCenter().removeObserver(this, AssetImportManagerNeedsDisplayNotification);
    MediaViewController::viewDidDisappear(animated);
}

void SafeMediaViewController::viewDidUnload() {
    // The base's own observers share this owner; it registers them again with the next view.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    observingFolder_ = false;
    MediaViewController::viewDidUnload();
}

void SafeMediaViewController::resetFolderDisplayDepths() {
    // Only a directory can be a folder: the other items skip the cast.
    for (const auto& file : *listing().shared())
        if (file && file->isDirectory())
            if (auto* folder = dynamic_cast<Folder*>(file.get())) folder->setDepth(0);
}
