// The account file system: creation, listening for changes, its stores and state, and the scoped
// change lock. Its other concerns live beside it in files of the same class: the class operations
// over accounts (+Accounts), root folder lists (+RootFolders), folder trees (+Trees), search
// (+Search), change lists (+Changes), and moves and deletion (+Moves).

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/TemporaryFiles.h"
#include "Platform/Foundation/Log.h"

#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityContainer.h"

// --- Creation ----------------------------------------------------------------------------------------------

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
    fileSystem->repairAfterInterruption();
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
        // The folder is known only now: what an interruption left there goes before it is listed.
        if (const auto& root = store->ubiquityContainerURL())
            if (const int removed = TemporaryFiles::removeLeftoversOfSharedFolder(root->path()))
                FND_LOG_INFO("QNFileSystem", "After an interruption: %d temporary files removed from iCloud", removed);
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

// --- Stores and state --------------------------------------------------------------------------------------

bool QNFileSystem::isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool QNFileSystem::pathIsInside(const std::string& path, std::string root) {
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root.empty()) return false;
    return path == root || fnd::text::hasPrefix(path, root + "/");
}

std::string QNFileSystem::storeRoot(FileStoreProtocol& store) {
    if (auto* local = dynamic_cast<FileStore*>(&store)) return local->fsPath();
    if (auto* cloud = dynamic_cast<CloudFileStore*>(&store))
        return cloud->ubiquityContainerURL() ? cloud->ubiquityContainerURL()->path() : std::string();
    return store.unsafeFullPathForFile("");
}

std::shared_ptr<CloudFileStore> QNFileSystem::cloudFileStore() const {
    std::lock_guard guard(stateLock_);
    return cloudFileStore_;
}

void QNFileSystem::setCloudFileStore(std::shared_ptr<CloudFileStore> store) {
    std::lock_guard guard(stateLock_);
    cloudFileStore_ = std::move(store);
}

std::shared_ptr<FileStoreProtocol> QNFileSystem::storeHoldingFilePath(const std::string& path) const {
    if (libraryFileStore_ && pathIsInside(path, storeRoot(*libraryFileStore_))) return libraryFileStore_;
    if (auto cloud = cloudFileStore(); cloud && pathIsInside(path, storeRoot(*cloud))) return cloud;
    return nullptr;
}

QNFileSystem::FolderPtr QNFileSystem::currentlyVisibleFolder() const {
    std::lock_guard guard(stateLock_);
    return currentlyVisibleFolder_;
}

void QNFileSystem::setCurrentlyVisibleFolder(FolderPtr folder) {
    // The folder let go may own thousands of items: they are freed here, outside the lock.
    exchangeCurrentlyVisibleFolder(std::move(folder));
}

QNFileSystem::FolderPtr QNFileSystem::exchangeCurrentlyVisibleFolder(FolderPtr folder) {
    std::lock_guard guard(stateLock_);
    currentlyVisibleFolder_.swap(folder);
    return folder;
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

// --- Scoped change lock ------------------------------------------------------------------------------------

ChangeProcessLock::ChangeProcessLock() : fileSystem_(QNFileSystem::currentAccountFileSystem()) {
    if (fileSystem_) fileSystem_->lockChangeProcess();
}

ChangeProcessLock::~ChangeProcessLock() {
    if (fileSystem_) fileSystem_->unlockChangeProcess();
}
