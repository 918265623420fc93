#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityContainer.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <typeinfo>

namespace {

std::mutex currentLock;
std::shared_ptr<QNFileSystem> current;

std::mutex settingsLock;
std::function<bool()> iCloudEnabledAccessor;
std::function<bool()> autoCloudDownloadAccessor;

bool listed(const std::vector<std::string>& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

std::string parentOf(const std::string& path) {
    return fnd::text::stringByDeletingLastPathComponent(path);
}

// One plain name: the identifier becomes a folder name under "Media" and "Thumbnails".
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

void sortByName(QNFileSystem::FolderList& folders) {
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return a->sortByName(*b) == fnd::text::Ordering::Ascending;
    });
}

// The account identifier that follows `prefix` ("<root>/") in the path.
std::optional<std::string> componentAfter(const std::string& path, const std::string& prefix) {
    if (!fnd::text::hasPrefix(path, prefix)) return std::nullopt;
    std::string rest = path.substr(prefix.size());
    std::string id = rest.substr(0, rest.find('/'));
    if (!isPlainName(id)) return std::nullopt;
    return id;
}

bool inside(const std::string& path, std::string root) {
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root.empty()) return false;
    return path == root || fnd::text::hasPrefix(path, root + "/");
}

std::string storeRoot(FileStoreProtocol& store) {
    if (auto* local = dynamic_cast<FileStore*>(&store)) return local->fsPath();
    if (auto* cloud = dynamic_cast<CloudFileStore*>(&store))
        return cloud->ubiquityContainerURL() ? cloud->ubiquityContainerURL()->path() : std::string();
    return store.unsafeFullPathForFile("");
}

} // namespace

// --- Creation --------------------------------------------------------------------------------------------

QNFileSystem::QNFileSystem(StorePtr libraryFileStore, StorePtr cacheFileStore)
    : libraryFileStore_(std::move(libraryFileStore)), cacheFileStore_(std::move(cacheFileStore)),
      fileSystemQueue_(fnd::DispatchQueue::serial(kLoadQueueLabel)) {}

std::shared_ptr<QNFileSystem> QNFileSystem::create(const std::string& accountID) {
    if (!isPlainName(accountID)) return nullptr;
    auto library = FileStore::create("Media/" + accountID, FileStore::kLibraryLocation, true);
    auto cache = FileStore::create("Thumbnails/" + accountID, FileStore::kCacheLocation, true);
    if (!library || !cache) return nullptr;
    library->createRootDirectory();
    cache->createRootDirectory();
    auto fileSystem = std::make_shared<QNFileSystem>(library, cache);
    fileSystem->accountID_ = accountID;
    fileSystem->syncFileStore_ = std::make_shared<TBSyncFileStore>(accountID);
    fileSystem->start();
    return fileSystem;
}

void QNFileSystem::start() {
    syncFileStore_->setDelegate(weak_from_this());
    reloadLocalRootFolders();
    connectCloudFileStore();

    std::weak_ptr<QNFileSystem> self = weak_from_this();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kQNAccountLoginFinishedNotification, nullptr, [self](const fnd::Notification&) {
        if (auto fileSystem = self.lock()) fileSystem->checkMigrationCompleted();
    });
    center.addObserver(this, kQNAccountLoginFinishedNotification, nullptr, [self](const fnd::Notification&) {
        if (auto fileSystem = self.lock()) fileSystem->checkiCloudStatus();
    });
    center.addObserver(this, kQNAccountLoginFinishedNotification, nullptr, [self](const fnd::Notification&) {
        if (auto fileSystem = self.lock()) fileSystem->connectSyncFileStore();
    });
    observing_ = true;
}

QNFileSystem::~QNFileSystem() {
    if (observing_) fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (cloudFileStore_) cloudFileStore_->setDelegate(nullptr);
}

void QNFileSystem::startListeningForChanges() {
    if (auto cloud = cloudFileStore()) {
        cloud->setDelegate(weak_from_this().lock());
        cloud->startListening(!autoCloudDownload());
    }
    if (syncFileStore_) syncFileStore_->connect();
}

void QNFileSystem::stopListeningForChanges() {
    if (auto cloud = cloudFileStore()) {
        cloud->stopListening();
        cloud->setDelegate(nullptr);
    }
    if (syncFileStore_) syncFileStore_->disconnect();
}

void QNFileSystem::connectCloudFileStore() {
    if (accountID_.empty() || !fnd::UbiquitousKeyValueStore::isAvailable()) return;
    std::weak_ptr<QNFileSystem> self = weak_from_this();
    fileSystemQueue_->async([self] {
        auto fileSystem = self.lock();
        if (!fileSystem) return;
        if (!fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier)) {
            fileSystem->cloudStatus_ = CloudStatusNoContainer;
            return;
        }
        auto store =
            std::make_shared<CloudFileStore>("Media/" + fileSystem->accountID_, kCloudContainerIdentifier);
        store->setDelegate(fileSystem);
        store->setDelegateFrequency(kCloudDelegateFrequency);
        fileSystem->setCloudFileStore(store);
        fileSystem->reloadiCloudRootFolders();
        fileSystem->cloudStatus_ = CloudStatusConnected;
        postOnMainThread(kQNCloudFileStoreWasChanged, false);
    });
}

void QNFileSystem::checkiCloudStatus() {
    if (cloudStatus_ == CloudStatusNotConnected) return;
    std::weak_ptr<QNFileSystem> self = weak_from_this();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([self] {
        auto fileSystem = self.lock();
        if (!fileSystem) return;
        const bool container =
            fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier).has_value();
        auto store = fileSystem->cloudFileStore();
        if (store && !container) {
            store->stopListening();
            store->setDelegate(nullptr);
            fileSystem->setCloudFileStore(nullptr);
            fileSystem->cloudStatus_ = CloudStatusNoContainer;
            fnd::performOnMainThread([self] {
                if (auto fs = self.lock()) fs->reloadiCloudRootFolders();
            });
        } else if (!store && container) {
            fileSystem->cloudStatus_ = CloudStatusNotConnected;
            fnd::performOnMainThread([self] {
                if (auto fs = self.lock()) fs->reloadiCloudRootFolders();
            });
            fileSystem->connectCloudFileStore();
        }
    });
}

void QNFileSystem::checkMigrationCompleted() {
    if (!libraryFileStore_ || !libraryFileStore_->hasFile(kMigrationMarker)) return;
    Relaymark::sharedInstance().registerEvent("migration-completed-flag-found");
    libraryFileStore_->deleteFile(kMigrationMarker);
    reloadRootFolders();
    fnd::NotificationCenter::defaultCenter().post(kMigrationCompleted);
}

// --- Class operations
// ----------------------------------------------------------------------------------------

std::shared_ptr<QNFileSystem> QNFileSystem::currentAccountFileSystem() {
    std::lock_guard guard(currentLock);
    return current;
}

void QNFileSystem::setCurrentAccountFileSystem(std::shared_ptr<QNFileSystem> fileSystem) {
    std::lock_guard guard(currentLock);
    current = std::move(fileSystem);
}

QNFileSystem::FileType QNFileSystem::typeOfFile(std::string_view path) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    if (listed(Picture::fileExtensions(), extension)) return FileTypePhoto;
    if (listed(Video::fileExtensions(), extension)) return FileTypeVideo;
    if (listed(VideoURL::fileExtensions(), extension)) return FileTypeVideoLink;
    if (extension.empty()) {
        if (fnd::text::hasPrefix(fnd::text::lastPathComponent(path), Picture::kImportNamePrefix))
            return FileTypePhoto;
        return FileTypeFolder;
    }
    return FileTypeOther;
}

bool QNFileSystem::isValidAccountID(std::string_view accountID) {
    return accountID.size() == 32 && std::all_of(accountID.begin(), accountID.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::shared_ptr<QNAccount> QNFileSystem::accountForFilePath(const std::string& path) {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security) return nullptr;
    for (const auto& account : security->accounts()) {
        auto fileSystem = account ? account->fileSystem() : nullptr;
        if (fileSystem && fileSystem->storeHoldingFilePath(path)) return account;
    }
    return nullptr;
}

std::shared_ptr<FileStoreProtocol> QNFileSystem::fileStoreForFilePath(const std::string& path) {
    // The logged-in account's file system is one of the settings' and the likeliest holder.
    auto fileSystem = currentAccountFileSystem();
    if (auto store = fileSystem ? fileSystem->storeHoldingFilePath(path) : nullptr) return store;
    auto account = accountForFilePath(path);
    fileSystem = account ? account->fileSystem() : nullptr;
    if (auto store = fileSystem ? fileSystem->storeHoldingFilePath(path) : nullptr) return store;
    std::string library, cloud;
    if (fileSystem && fileSystem->libraryFileStore()) library = storeRoot(*fileSystem->libraryFileStore());
    if (auto store = fileSystem ? fileSystem->cloudFileStore() : nullptr) cloud = storeRoot(*store);
    FND_LOG_ERROR("QNFileSystem",
                  "How did we get to this execution path? Library Path [%s] Cloud Path [%s] File Path [%s]",
                  library.empty() ? "(null)" : library.c_str(), cloud.empty() ? "(null)" : cloud.c_str(),
                  path.c_str());
    return nullptr;
}

std::optional<std::string> QNFileSystem::accountIDForFilePath(const std::string& path) {
    const std::string library = parentOf(ApplicationCategories::libraryDirectory()) + "/Media/";
    if (auto id = componentAfter(path, library)) return id;
    const std::string cache = parentOf(ApplicationCategories::cacheDirectory()) + "/Thumbnails/";
    if (auto id = componentAfter(path, cache)) return id;
    if (auto container = fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier))
        return componentAfter(path, container->path() + "/Media/");
    return std::nullopt;
}

bool QNFileSystem::deleteFilesForAccountID(const std::string& accountID, bool includeCloud) {
    // Any other identifier would make a root that is not one account's folder: "" is the folder
    // of every account's media.
    if (!isValidAccountID(accountID)) return false;
    auto library = FileStore::create("Media/" + accountID, FileStore::kLibraryLocation, true);
    auto cache = FileStore::create("Thumbnails/" + accountID, FileStore::kCacheLocation, true);
    if (!library || !cache) return false;
    bool gone = library->deleteFile("");
    gone = cache->deleteFile("") && gone;
    if (includeCloud) {
        if (auto container =
                fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier)) {
            if (fnd::FileManager::fileExists(container->path() + "/Media/" + accountID)) {
                CloudFileStore cloud("Media/" + accountID, kCloudContainerIdentifier);
                gone = cloud.deleteFile("") && gone;
            }
        }
    }
    return gone;
}

bool QNFileSystem::actualFilesExistForAccountID(const std::string& accountID) {
    if (!isPlainName(accountID)) return false;
    auto library = FileStore::create("Media/" + accountID, FileStore::kLibraryLocation, true);
    if (library && library->containsActualFiles()) return true;
    // Asking the iCloud store would create the account's folder in the container: only an
    // existing folder is asked.
    auto container = fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier);
    if (!container || !fnd::FileManager::fileExists(container->path() + "/Media/" + accountID)) return false;
    CloudFileStore cloud("Media/" + accountID, kCloudContainerIdentifier);
    return cloud.containsActualFiles();
}

namespace {

void postHierarchy(const std::optional<std::string>& path, const char* name, const char* key) {
    if (!path) return;
    std::string folder = *path;
    do {
        folder = parentOf(folder);
        fnd::Dictionary info;
        info[key] = fnd::Value(folder);
        fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    } while (folder.size() >= 2);
}

} // namespace

void QNFileSystem::refreshPathHierarchy(const std::optional<std::string>& path) {
    postHierarchy(path, kRefreshViewsNotification, kRefreshViewsNotificationPathDictKey);
}

void QNFileSystem::purgePathHierarchy(const std::optional<std::string>& path) {
    postHierarchy(path, kPurgeSubItemsNotification, kPurgeSubItemsNotificationPathDictKey);
}

void QNFileSystem::setSettingsAccessors(std::function<bool()> iCloudEnabled,
                                        std::function<bool()> autoCloudDownload) {
    std::lock_guard guard(settingsLock);
    iCloudEnabledAccessor = std::move(iCloudEnabled);
    autoCloudDownloadAccessor = std::move(autoCloudDownload);
}

bool QNFileSystem::iCloudEnabled() {
    std::function<bool()> accessor;
    {
        std::lock_guard guard(settingsLock);
        accessor = iCloudEnabledAccessor;
    }
    if (accessor) return accessor();
    if (!fnd::UbiquitousKeyValueStore::isAvailable()) return false;
    auto stored = fnd::UserDefaults::standard().objectForKey("iCloudEnabled");
    return stored.isNull() || stored.boolValue();
}

bool QNFileSystem::autoCloudDownload() {
    std::function<bool()> accessor;
    {
        std::lock_guard guard(settingsLock);
        accessor = autoCloudDownloadAccessor;
    }
    return accessor ? accessor() : true;
}

// --- Stores and state
// ----------------------------------------------------------------------------------------

std::shared_ptr<CloudFileStore> QNFileSystem::cloudFileStore() const {
    std::lock_guard guard(stateLock_);
    return cloudFileStore_;
}

void QNFileSystem::setCloudFileStore(std::shared_ptr<CloudFileStore> store) {
    std::lock_guard guard(stateLock_);
    cloudFileStore_ = std::move(store);
}

std::shared_ptr<FileStoreProtocol> QNFileSystem::storeHoldingFilePath(const std::string& path) const {
    if (libraryFileStore_ && inside(path, storeRoot(*libraryFileStore_))) return libraryFileStore_;
    if (auto cloud = cloudFileStore(); cloud && inside(path, storeRoot(*cloud))) return cloud;
    return nullptr;
}

QNFileSystem::FolderPtr QNFileSystem::currentlyVisibleFolder() const {
    std::lock_guard guard(stateLock_);
    return currentlyVisibleFolder_;
}

void QNFileSystem::setCurrentlyVisibleFolder(FolderPtr folder) {
    std::lock_guard guard(stateLock_);
    currentlyVisibleFolder_ = std::move(folder);
}

QNFileSystem::StoreKind QNFileSystem::kindOf(const FileStoreProtocol* store) const {
    if (dynamic_cast<const CloudFileStore*>(store)) return StoreKind::Cloud;
    if (dynamic_cast<const TBSyncFileStore*>(store)) return StoreKind::Sync;
    return StoreKind::Library;
}

std::optional<QNFileSystem::FolderList>& QNFileSystem::listFor(StoreKind kind) {
    switch (kind) {
    case StoreKind::Cloud:
        return lists_.cloud;
    case StoreKind::Sync:
        return lists_.tbsync;
    default:
        return lists_.local;
    }
}

std::optional<QNFileSystem::FolderList>& QNFileSystem::treeFor(StoreKind kind) {
    switch (kind) {
    case StoreKind::Cloud:
        return lists_.cloudTree;
    case StoreKind::Sync:
        return lists_.tbsyncTree;
    default:
        return lists_.localTree;
    }
}

// --- Root folders
// -----------------------------------------------------------------------------------------------

QNFileSystem::FolderList QNFileSystem::rootFolders(StoreKind kind) {
    {
        std::lock_guard guard(stateLock_);
        if (auto& list = listFor(kind)) return *list;
    }
    reloadRootFolders();
    std::lock_guard guard(stateLock_);
    return listFor(kind).value_or(FolderList());
}

void QNFileSystem::setRootFolders(StoreKind kind, FolderList folders) {
    std::lock_guard guard(stateLock_);
    listFor(kind) = std::move(folders);
}

QNFileSystem::FolderList QNFileSystem::localRootFolders() {
    return rootFolders(StoreKind::Library);
}
QNFileSystem::FolderList QNFileSystem::cloudRootFolders() {
    return rootFolders(StoreKind::Cloud);
}
QNFileSystem::FolderList QNFileSystem::tbsyncRootFolders() {
    return rootFolders(StoreKind::Sync);
}
void QNFileSystem::setLocalRootFolders(FolderList folders) {
    setRootFolders(StoreKind::Library, std::move(folders));
}
void QNFileSystem::setCloudRootFolders(FolderList folders) {
    setRootFolders(StoreKind::Cloud, std::move(folders));
}
void QNFileSystem::setTbsyncRootFolders(FolderList folders) {
    setRootFolders(StoreKind::Sync, std::move(folders));
}

QNFileSystem::FolderList QNFileSystem::parsedRootFolders(const StorePtr& store) {
    FolderList folders;
    if (!store) return folders;
    auto names = store->allFiles();
    if (!names) return folders;
    for (const auto& name : *names)
        if (store->isDirectory(name))
            folders.push_back(std::make_shared<Folder>(name, store, cacheFileStore_));
    sortByName(folders);
    return folders;
}

void QNFileSystem::parseRootFoldersForStore(const StorePtr& store) {
    if (!store) return;
    FolderList parsed = parsedRootFolders(store);
    std::lock_guard guard(stateLock_);
    auto& list = listFor(kindOf(store.get()));
    if (!list) list.emplace();
    list->insert(list->end(), parsed.begin(), parsed.end());
    sortByName(*list);
}

void QNFileSystem::clearRootFolderCaches() {
    std::lock_guard guard(stateLock_);
    lists_.local.emplace();
    lists_.cloud.emplace();
    lists_.tbsync.emplace();
}

void QNFileSystem::sortRootFolders() {
    std::lock_guard guard(stateLock_);
    for (auto* list : {&lists_.cloud, &lists_.local, &lists_.tbsync})
        if (*list) sortByName(**list);
}

void QNFileSystem::addRootFolder(const FolderPtr& folder, bool userAction) {
    if (!folder) return;
    const StoreKind kind = kindOf(folder->fileStore().get());
    {
        std::lock_guard guard(stateLock_);
        auto& list = listFor(kind);
        if (!list) list.emplace();
        list->push_back(folder);
        sortByName(*list);
    }
    if (kind == StoreKind::Cloud && userAction) ignoreNextCloudChange_ = true;
}

void QNFileSystem::reloadStoreLocked(StoreKind kind) {
    StorePtr store;
    switch (kind) {
    case StoreKind::Cloud:
        store = cloudFileStore();
        break;
    case StoreKind::Sync:
        store = syncFileStore_;
        break;
    default:
        store = libraryFileStore_;
        break;
    }
    // Built aside and swapped in: a reader never sees the list half made.
    setRootFolders(kind, parsedRootFolders(store));
}

void QNFileSystem::reloadLocalRootFolders() {
    {
        std::lock_guard lock(changeProcessLock_);
        reloadStoreLocked(StoreKind::Library);
    }
    postOnMainThread(kLocalRootFolderReloadedNotification, true);
}

void QNFileSystem::reloadiCloudRootFolders() {
    {
        std::lock_guard lock(changeProcessLock_);
        reloadStoreLocked(StoreKind::Cloud);
    }
    postOnMainThread(kCloudRootFolderReloadedNotification, true);
}

void QNFileSystem::reloadTBSyncRootFolders() {
    std::lock_guard lock(changeProcessLock_);
    reloadStoreLocked(StoreKind::Sync);
}

void QNFileSystem::reloadRootFolders() {
    if (deleted_) return;
    {
        std::lock_guard lock(changeProcessLock_);
        auto cloud = cloudFileStore();
        FolderList local = parsedRootFolders(libraryFileStore_);
        FolderList remote = parsedRootFolders(cloud);
        FolderList sync = parsedRootFolders(syncFileStore_);
        {
            std::lock_guard guard(stateLock_);
            lists_.local = std::move(local);
            lists_.cloud = std::move(remote);
            lists_.tbsync = std::move(sync);
        }
        makeDefaultFolders(libraryFileStore_);
        if (cloud && fnd::UbiquitousKeyValueStore::isAvailable() && iCloudEnabled())
            makeDefaultFolders(cloud);
    }
    postOnMainThread(kRootFolderReloadedNotification, true);
}

void QNFileSystem::makeDefaultFolders(const StorePtr& store) {
    if (!store) return;
    static const std::pair<const char*, const char*> defaults[] = {{kPhotosFolderMarker, "Photos"},
                                                                   {kVideosFolderMarker, "Videos"}};
    for (const auto& [marker, key] : defaults) {
        if (store->hasFile(marker)) continue;
        // The marker, not the folder, says whether the folder was made: a folder the user deleted
        // stays deleted.
        if (!store->hasFile(key))
            addRootFolder(Folder::folderWithPath(fnd::localized(key), store, cacheFileStore_));
        store->storeFile(marker, fnd::Data());
    }
}

void QNFileSystem::postOnMainThread(const char* name, bool wait) {
    const std::string notification = name;
    auto post = [notification] { fnd::NotificationCenter::defaultCenter().post(notification); };
    if (wait)
        fnd::performOnMainThreadAndWait(post);
    else
        fnd::performOnMainThread(post);
}

void QNFileSystem::sendLocalRootFolderRefreshNotification() {
    fnd::NotificationCenter::defaultCenter().post(kLocalRootFolderReloadedNotification);
}
void QNFileSystem::sendCloudRootFolderRefreshNotification() {
    fnd::NotificationCenter::defaultCenter().post(kCloudRootFolderReloadedNotification);
}
void QNFileSystem::sendTBSyncRootFolderRefreshNotification() {
    fnd::NotificationCenter::defaultCenter().post(kTBSyncRootFolderReloadedNotification);
}
void QNFileSystem::sendRootFolderRefreshNotification() {
    fnd::NotificationCenter::defaultCenter().post(kRootFolderReloadedNotification);
}

// --- Trees and search
// -----------------------------------------------------------------------------------------------

void QNFileSystem::loadFullFolderHierarchy() {
    loadFullFolderHierarchyForFileStore(libraryFileStore_);
    loadFullFolderHierarchyForFileStore(cloudFileStore());
}

void QNFileSystem::loadFullFolderHierarchyForFileStore(const StorePtr& store) {
    const StoreKind kind = kindOf(store.get());
    FolderList roots;
    {
        std::lock_guard guard(stateLock_);
        roots = listFor(kind).value_or(FolderList());
    }
    FolderList tree;
    for (const auto& root : roots) {
        auto rootStore = root->fileStore();
        if (!rootStore) continue;
        // A root folder deleted since the list was made is left out, never made again.
        const std::string path = root->relativePath();
        if (!rootStore->isDirectory(path)) continue;
        auto folder = std::make_shared<Folder>(path, rootStore, cacheFileStore_);
        folder->loadSubFolders();
        tree.push_back(std::move(folder));
    }
    std::lock_guard guard(stateLock_);
    treeFor(kind) = std::move(tree);
}

std::optional<QNFileSystem::FolderList> QNFileSystem::localFullFolderHierarchy() const {
    std::lock_guard guard(stateLock_);
    return lists_.localTree;
}
std::optional<QNFileSystem::FolderList> QNFileSystem::cloudFullFolderHierarchy() const {
    std::lock_guard guard(stateLock_);
    return lists_.cloudTree;
}
std::optional<QNFileSystem::FolderList> QNFileSystem::tbsyncFullFolderHierarchy() const {
    std::lock_guard guard(stateLock_);
    return lists_.tbsyncTree;
}
void QNFileSystem::setLocalFullFolderHierarchy(std::optional<FolderList> tree) {
    std::lock_guard guard(stateLock_);
    lists_.localTree = std::move(tree);
}
void QNFileSystem::setCloudFullFolderHierarchy(std::optional<FolderList> tree) {
    std::lock_guard guard(stateLock_);
    lists_.cloudTree = std::move(tree);
}
void QNFileSystem::setTbsyncFullFolderHierarchy(std::optional<FolderList> tree) {
    std::lock_guard guard(stateLock_);
    lists_.tbsyncTree = std::move(tree);
}

std::shared_ptr<MediaFile> QNFileSystem::makeItem(const std::string& path, const StorePtr& store) const {
    switch (typeOfFile(path)) {
    case FileTypePhoto:
        return std::make_shared<Picture>(path, store, cacheFileStore_);
    case FileTypeVideo:
        return std::make_shared<Video>(path, store, cacheFileStore_);
    case FileTypeVideoLink:
        return std::make_shared<VideoURL>(path, store, cacheFileStore_);
    case FileTypeFolder:
        return std::make_shared<Folder>(path, store, cacheFileStore_);
    default:
        return nullptr;
    }
}

void QNFileSystem::findFiles(const std::string& term, const StorePtr& store) {
    ItemList results;
    if (store) {
        store->bulkWriteProtectionForBlock([&] {
            for (const auto& path : store->allFilesContainingName(term)) {
                if (StringCategories::isHiddenFile(path)) continue;
                auto item = makeItem(path, store);
                if (!item) continue;
                item->loadMetaData();
                results.push_back(std::move(item));
            }
        });
    }
    setSearchResults(std::move(results));
}

QNFileSystem::ItemList QNFileSystem::searchResults() const {
    std::lock_guard guard(stateLock_);
    return searchResults_;
}

void QNFileSystem::setSearchResults(ItemList results) {
    std::lock_guard guard(stateLock_);
    searchResults_ = std::move(results);
}

QNFileSystem::ItemList QNFileSystem::filterMediaFileArray(const ItemList& items,
                                                          const FileStoreProtocol* storeClass) {
    ItemList filtered;
    if (!storeClass) return filtered;
    for (const auto& item : items)
        if (item && item->fileStore() && typeid(*item->fileStore()) == typeid(*storeClass))
            filtered.push_back(item);
    return filtered;
}

// --- Changes
// ------------------------------------------------------------------------------------------------------------

void QNFileSystem::fileStoreWasChanged(const StorePtr& store, const std::vector<std::string>& changes,
                                       bool allowViewRefresh) {
    if (!store) return;
    bool rootReloadNeeded = false, itemsAddedOrRemoved = false, visibleFolderChanged = false;
    auto* cloud = dynamic_cast<CloudFileStore*>(store.get());
    const bool download = cloud && autoCloudDownload();
    {
        std::lock_guard lock(changeProcessLock_);
        const FolderPtr visible = currentlyVisibleFolder();
        for (const auto& path : changes) {
            if (download && cloud->ubiquityContainerURL()) {
                const std::string item = cloud->ubiquityContainerURL()->path() + "/" + path;
                fileSystemQueue_->async([item] {
                    fnd::UbiquityContainer::startDownloadingUbiquitousItemAtURL(
                        fnd::URL::fileURLWithPath(item));
                });
            }
            if (StringCategories::isHiddenFile(path)) continue;
            if (!visible || parentOf(path) != visible->relativePath()) {
                rootReloadNeeded = true;
                continue;
            }
            if (!visible->fileStore() || !visible->fileStore()->isEqualToFileStore(store.get())) {
                rootReloadNeeded = true;
                continue;
            }
            auto item = visible->findFilename(path);
            if (!store->hasFile(path)) {
                if (item) visible->deleteFile(item, false);
                itemsAddedOrRemoved = visibleFolderChanged = true;
            } else if (!item) {
                visible->addFilename(path);
                itemsAddedOrRemoved = visibleFolderChanged = true;
            } else {
                sendMediaFileRefresh(item);
                if (store->isNewlyDownloaded(path, true)) visibleFolderChanged = true;
            }
        }
    }
    // The lock is released first: the main thread may be waiting for it.
    if (allowViewRefresh && visibleFolderChanged) {
        const bool refreshOnly = !itemsAddedOrRemoved;
        std::weak_ptr<QNFileSystem> self = weak_from_this();
        fnd::performOnMainThreadAndWait([self, refreshOnly] {
            if (auto fileSystem = self.lock()) fileSystem->sendRefreshViewsNotification(refreshOnly);
        });
    }
    if (rootReloadNeeded || visibleFolderChanged) {
        switch (kindOf(store.get())) {
        case StoreKind::Cloud:
            reloadiCloudRootFolders();
            break;
        case StoreKind::Sync:
            reloadTBSyncRootFolders();
            postOnMainThread(kTBSyncRootFolderReloadedNotification, false);
            break;
        default:
            reloadLocalRootFolders();
            break;
        }
    }
}

void QNFileSystem::fileStoreWasReloaded(const StorePtr& store) {
    switch (kindOf(store.get())) {
    case StoreKind::Cloud:
        reloadiCloudRootFolders();
        postOnMainThread(kCloudRootFolderReloadedNotification, false);
        break;
    case StoreKind::Sync:
        reloadTBSyncRootFolders();
        postOnMainThread(kTBSyncRootFolderReloadedNotification, false);
        break;
    default:
        reloadLocalRootFolders();
        postOnMainThread(kLocalRootFolderReloadedNotification, false);
        break;
    }
}

void QNFileSystem::sendRefreshViewsNotification(bool refreshOnly) {
    fnd::Dictionary info;
    info[kRefreshViewsNotificationRefreshOnlyKey] = fnd::Value(refreshOnly);
    fnd::NotificationCenter::defaultCenter().post(kRefreshViewsNotification, nullptr, std::move(info));
}

void QNFileSystem::sendMediaFileRefresh(const std::shared_ptr<MediaFile>& item) {
    if (!item) return;
    if (item->syncStatus() != MediaFile::SyncStatusOnDevice)
        item->setSyncStatus(MediaFile::SyncStatusUnknown);
    std::weak_ptr<QNFileSystem> self = weak_from_this();
    fnd::performOnMainThread([self, item] {
        if (auto fileSystem = self.lock()) fileSystem->sendRefreshMediaFileNotification(item);
    });
}

void QNFileSystem::sendRefreshMediaFileNotification(const std::shared_ptr<MediaFile>& item) {
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, item.get());
}

void QNFileSystem::cloudFileStoreWasChanged(const std::shared_ptr<CloudFileStore>& store,
                                            std::vector<std::string> changes) {
    // The user's own new iCloud folder comes back as the next change list: it is already listed.
    if (ignoreNextCloudChange_.exchange(false)) return;
    fileStoreWasChanged(store, changes, true);
    fnd::performOnMainThreadAndWait(
        [&changes] { fnd::NotificationCenter::defaultCenter().post(kQNCloudFileStoreWasChanged, &changes); });
}

void QNFileSystem::tbsyncFileStoreWasChanged(TBSyncFileStore& store,
                                             const std::vector<std::string>& changes) {
    if (&store != syncFileStore_.get()) return;
    fileStoreWasChanged(syncFileStore_, changes, true);
}

void QNFileSystem::tbsyncFileStoreWasReloaded(TBSyncFileStore& store) {
    if (&store != syncFileStore_.get()) return;
    fileStoreWasReloaded(syncFileStore_);
}

void QNFileSystem::tbsyncFileStoreThumbnailUpdated(const std::string& path) {
    auto item = std::make_shared<MediaFile>(path, syncFileStore_, cacheFileStore_);
    item->loadMetaData();
    item->clearThumbnail();
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, item.get());
}

void QNFileSystem::tbsyncFileStorePreviewUpdated(const std::string& path) {
    auto item = std::make_shared<MediaFile>(path, syncFileStore_, cacheFileStore_);
    item->loadMetaData();
    item->clearPreview();
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, item.get());
}

// --- Moves and deletion
// -------------------------------------------------------------------------------------------

std::string QNFileSystem::freeMoveTarget(const std::string& filename, const std::string& folderPath,
                                         FileStoreProtocol& store) {
    std::string name = filename;
    // The suffix comes first, so the free-name search tests the name the file will have.
    if (fnd::text::pathExtension(name).empty() && fnd::text::hasPrefix(name, Picture::kImportNamePrefix))
        name += ".jpg";
    const std::string base = fnd::text::stringByDeletingPathExtension(name);
    const std::string extension = fnd::text::pathExtension(name);
    std::string target = fnd::text::stringByAppendingPathComponent(folderPath, name);
    for (int counter = 1; store.hasFile(target); ++counter) {
        std::string moved = base + " - Moved " + std::to_string(counter);
        if (!extension.empty()) moved += "." + extension;
        target = fnd::text::stringByAppendingPathComponent(folderPath, moved);
    }
    return target;
}

bool QNFileSystem::moveFile(const std::shared_ptr<MediaFile>& item, const FolderPtr& fromFolder,
                            const FolderPtr& toFolder) {
    if (!item || !toFolder || !toFolder->fileStore()) return false;
    const StorePtr destination = toFolder->fileStore();
    const std::string filename =
        item->filename().value_or(fnd::text::lastPathComponent(item->relativePath()));
    const std::string target = freeMoveTarget(filename, toFolder->relativePath(), *destination);

    if (fromFolder && fromFolder->fileStore() &&
        fromFolder->fileStore()->isEqualToFileStore(destination.get())) {
        if (!item->setRelativePath(target)) return false;
        toFolder->addSubItem(item);
        auto items = fromFolder->subItems();
        if (items) {
            for (std::size_t i = 0; i < items->size(); ++i) {
                if ((*items)[i] == item) {
                    fromFolder->deleteFileAtIndex(i, false);
                    break;
                }
            }
        }
        return true;
    }
    if (!fromFolder && item->fileStore() && item->fileStore()->isEqualToFileStore(destination.get())) {
        if (!item->setRelativePath(target)) return false;
        reloadRootFolders();
        return true;
    }
    const StorePtr source = fromFolder ? fromFolder->fileStore() : item->fileStore();
    const bool sourceIsCloud = dynamic_cast<CloudFileStore*>(source.get()) != nullptr;
    const bool sourceIsLibrary = dynamic_cast<FileStore*>(source.get()) != nullptr;
    const bool destinationIsCloud = dynamic_cast<CloudFileStore*>(destination.get()) != nullptr;
    const bool destinationIsLibrary = dynamic_cast<FileStore*>(destination.get()) != nullptr;
    // Only the library and iCloud exchange items; the sync store's mirror is the sync engine's.
    if (!(sourceIsCloud && destinationIsLibrary) && !(sourceIsLibrary && destinationIsCloud)) return false;
    return moveBetweenStores(source, item->relativePath(), destination, target, true);
}

bool QNFileSystem::moveCloudPath(const std::string& cloudPath, const std::string& localPath, bool reload) {
    return moveBetweenStores(cloudFileStore(), cloudPath, libraryFileStore_, localPath, reload);
}

bool QNFileSystem::moveLocalPath(const std::string& localPath, const std::string& cloudPath, bool reload) {
    return moveBetweenStores(libraryFileStore_, localPath, cloudFileStore(), cloudPath, reload);
}

bool QNFileSystem::moveBetweenStores(const StorePtr& from, const std::string& fromPath, const StorePtr& to,
                                     const std::string& toPath, bool reload) {
    bool moved = false;
    if (from && to && !fromPath.empty() && !toPath.empty()) {
        auto source = from->urlForFile(fromPath);
        auto destination = to->urlForFile(toPath);
        const bool ubiquitous = dynamic_cast<CloudFileStore*>(to.get()) != nullptr;
        if (source && destination) {
            const std::string parent = parentOf(toPath);
            if (!parent.empty()) to->createSubFolder(parent);
            const bool directory = from->isDirectory(fromPath);
            moved = fnd::UbiquityContainer::setUbiquitous(ubiquitous, *source, *destination);
            if (moved && !directory) {
                // The metadata list travels with its file; a folder carries its lists inside.
                const std::string fromList = fnd::text::stringByAppendingPathComponent(
                    parentOf(fromPath), "." + fnd::text::lastPathComponent(fromPath) + ".plist");
                const std::string toList = fnd::text::stringByAppendingPathComponent(
                    parent, "." + fnd::text::lastPathComponent(toPath) + ".plist");
                auto fromListURL = from->urlForFile(fromList);
                auto toListURL = to->urlForFile(toList);
                if (from->hasFile(fromList) && fromListURL && toListURL && !to->hasFile(toList))
                    fnd::UbiquityContainer::setUbiquitous(ubiquitous, *fromListURL, *toListURL);
            }
            if (moved) carryImages(from, fromPath, to, toPath);
        }
    }
    if (reload) reloadRootFolders();
    return moved;
}

void QNFileSystem::carryImages(const StorePtr& from, const std::string& fromPath, const StorePtr& to,
                               const std::string& toPath) {
    if (to->isDirectory(toPath)) {
        if (auto names = to->allFilesInSubFolder(toPath)) {
            for (const auto& name : *names)
                if (!StringCategories::isHiddenFile(name))
                    carryImages(from, fnd::text::stringByAppendingPathComponent(fromPath, name), to,
                                fnd::text::stringByAppendingPathComponent(toPath, name));
        }
        return;
    }
    auto moved = makeItem(toPath, to);
    auto old = makeItem(fromPath, from);
    if (!moved || !old || std::dynamic_pointer_cast<Folder>(moved)) return;
    moved->loadMetaData();
    // Image names derive from the store and the path, so both change with the move.
    const std::string base = MediaFile::imageNameBase(moved->thumbnailCacheName());
    const std::string oldBase = MediaFile::imageNameBase(old->thumbnailCacheName());
    bool changed = false;

    const std::string thumbnail = base + "_Thumbnail.jpg";
    const std::string oldThumbnail = moved->thumbnailFileName().value_or(oldBase + "_Thumbnail.jpg");
    if (moved->hasCustomThumbnail()) {
        // A custom thumbnail cannot be made again: it lives beside the item, in the item's store.
        auto source = from->urlForFile(oldThumbnail);
        auto destination = to->urlForFile(thumbnail);
        if (source && destination && from->hasFile(oldThumbnail) && !to->hasFile(thumbnail) &&
            fnd::UbiquityContainer::setUbiquitous(dynamic_cast<CloudFileStore*>(to.get()) != nullptr, *source,
                                                  *destination)) {
            moved->setThumbnailFileName(thumbnail);
            changed = true;
        }
    } else if (cacheFileStore_ && cacheFileStore_->hasFile(oldThumbnail) &&
               cacheFileStore_->moveFile(oldThumbnail, thumbnail)) {
        moved->setThumbnailFileName(thumbnail);
        changed = true;
    }
    const std::string preview = base + "_Preview.jpg";
    const std::string oldPreview = moved->previewFileName().value_or(oldBase + "_Preview.jpg");
    if (cacheFileStore_ && cacheFileStore_->hasFile(oldPreview) &&
        cacheFileStore_->moveFile(oldPreview, preview)) {
        moved->setPreviewFileName(preview);
        changed = true;
    }
    if (changed) moved->saveMetaData();
}

void QNFileSystem::deleteRootFolder(const FolderPtr& folder) {
    if (!folder) return;
    std::lock_guard lock(changeProcessLock_);
    const StorePtr store = folder->fileStore();
    const std::string path = folder->relativePath();
    if (store) store->beginDeletingRootFolder(path);
    folder->doDelete();
    if (store) store->endDeletingRootFolder();
    std::lock_guard guard(stateLock_);
    const StoreKind kind = kindOf(store.get());
    if (auto& list = listFor(kind))
        std::erase_if(*list, [&](const FolderPtr& root) { return root == folder; });
    if (auto& tree = treeFor(kind))
        std::erase_if(*tree, [&](const FolderPtr& root) { return root && root->hasEqualPathTo(*folder); });
}

std::shared_ptr<MediaFile> QNFileSystem::findFilename(const std::string& path, const StorePtr& store) {
    if (!store) return nullptr;
    FolderList roots;
    {
        std::lock_guard guard(stateLock_);
        roots = listFor(kindOf(store.get())).value_or(FolderList());
    }
    for (const auto& root : roots) {
        if (!root->fileStore() || !root->fileStore()->isEqualToFileStore(store.get())) continue;
        if (root->relativePath() == path) return root;
        if (auto found = root->findFilename(path)) return found;
    }
    return nullptr;
}

QNFileSystem::FolderPtr QNFileSystem::addFile(const std::string& path, const StorePtr& store) {
    const std::string parent = parentOf(path);
    auto folder = std::dynamic_pointer_cast<Folder>(findFilename(parent, store));
    if (!folder && !parent.empty()) {
        folder = addFile(parent, store);
        if (!folder) {
            addRootFolder(std::make_shared<Folder>(parent, store, cacheFileStore_));
            return nullptr;
        }
    }
    if (folder) folder->addFilename(path);
    return folder;
}

void QNFileSystem::removeFile(const std::shared_ptr<MediaFile>& item, const StorePtr& store) {
    if (!item) return;
    if (auto folder = std::dynamic_pointer_cast<Folder>(findFilename(parentOf(item->relativePath()), store)))
        folder->deleteFile(item, false);
}

// --- Scoped change lock
// ------------------------------------------------------------------------------------------------

ChangeProcessLock::ChangeProcessLock() : fileSystem_(QNFileSystem::currentAccountFileSystem()) {
    if (fileSystem_) fileSystem_->lockChangeProcess();
}

ChangeProcessLock::~ChangeProcessLock() {
    if (fileSystem_) fileSystem_->unlockChangeProcess();
}
