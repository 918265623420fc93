// Root folder lists of the account file system: one sorted list per store kind, reloaded under the
// change lock, with the default folders and the notifications that announce each reload.

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/StoreBounds.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"

#include <algorithm>
#include <mutex>

namespace {

void sortByName(QNFileSystem::FolderList& folders) {
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return a->sortByName(*b) == fnd::text::Ordering::Ascending;
    });
}

} // namespace

// --- Root folders ------------------------------------------------------------------------------------------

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
    // The listing tells folders from files without a look at each entry.
    auto entries = store->allEntriesInSubFolder("");
    if (!entries) return folders;
    StoreBounds bounds(*store, "");
    for (const auto& entry : *entries)
        if (entry.isDirectory && !bounds.leadsOutside(entry.name, entry.mayBeLink))
            folders.push_back(std::make_shared<Folder>(entry.name, store, cacheFileStore_));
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
