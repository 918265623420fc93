// Change lists of the account file system: what a store reports as changed or reloaded reaches the
// visible folder, the root lists and the screens, from the iCloud store and the sync store alike.

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <mutex>

// --- Changes -----------------------------------------------------------------------------------------------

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
            if (!visible || fnd::text::stringByDeletingLastPathComponent(path) != visible->relativePath()) {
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
