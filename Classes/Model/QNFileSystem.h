#pragma once
// An account's file system: the account's stores (library, cache, iCloud, sync), the sorted list
// of root folders of each store, full folder trees and searches of a store, the processing of the
// stores' change lists, moves between folders and between the library and iCloud, and the
// deletion of root folders. One per account for the life of the process; the logged-in account's
// is reached through currentAccountFileSystem().
//
// Layout: the library store is "<Library>/Media/<id>", the cache store "<Caches>/Thumbnails/<id>"
// and the iCloud store "<container>/Media/<id>" in the container kCloudContainerIdentifier. The
// top of the library (and iCloud) store holds the markers ".created.photos.folder." and
// ".created.videos.folder." once the default folders were made, so a deleted default folder
// never comes back.
//
// Threads: any. The change lock (lockChangeProcess) is held while a root list is rebuilt, while
// a change list is applied, while a root folder is deleted and while an import places a file. It
// is not recursive: nothing that holds it calls a reload, and nothing waits for the main thread
// while holding it (the refresh notifications are posted on the main thread after it is
// released). The lists, trees, search results and the iCloud store are kept under a separate
// short state lock and handed out as snapshots, so readers never see a list being rebuilt.

#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/FileManagement/CloudFileStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileStoreProtocol;
class FileStore;
class Folder;
class QNAccount;
class MediaFile;
namespace fnd {
class DispatchQueue;
}

// Posted by the application delegate once the interface of an unlocked account is shown; every
// live file system then checks its migration marker and its iCloud container.
inline constexpr const char* kQNAccountLoginFinishedNotification = "kQNAccountLoginFinishedNotification";

class QNFileSystem : public std::enable_shared_from_this<QNFileSystem>,
                     public CloudFileStoreDelegate,
                     public TBSyncFileStoreDelegate {
public:
    using StorePtr = std::shared_ptr<FileStoreProtocol>;
    using FolderPtr = std::shared_ptr<Folder>;
    using FolderList = std::vector<FolderPtr>;
    using ItemList = std::vector<std::shared_ptr<MediaFile>>;

    // Codes of typeOfFile().
    enum FileType : std::int32_t {
        FileTypePhoto = 0,
        FileTypeVideo = 1,
        FileTypeVideoLink = 2,
        FileTypeFolder = 3, // no extension
        FileTypeOther = 4,  // any other extension: not shown
    };
    // cloudStatus().
    enum CloudStatus : std::int32_t {
        CloudStatusNotConnected = 0, // also while reconnecting
        CloudStatusConnected = 1,
        CloudStatusNoContainer = 2,
    };

    static constexpr const char* kCloudContainerIdentifier = "R4WM2ZT7QH.com.brellix.tamblor2";
    static constexpr const char* kLoadQueueLabel = "com.brellix.tamblor.fileSystemLoadQueue";
    static constexpr double kCloudDelegateFrequency = 1.0;
    static constexpr const char* kPhotosFolderMarker = ".created.photos.folder.";
    static constexpr const char* kVideosFolderMarker = ".created.videos.folder.";
    static constexpr const char* kMigrationMarker = ".migrationCompleted";

    // Notifications (object none unless said).
    static constexpr const char* kLocalRootFolderReloadedNotification =
        "kLocalRootFolderReloadedNotification";
    static constexpr const char* kCloudRootFolderReloadedNotification =
        "kCloudRootFolderReloadedNotification";
    static constexpr const char* kTBSyncRootFolderReloadedNotification =
        "kTBSyncRootFolderReloadedNotification";
    static constexpr const char* kRootFolderReloadedNotification = "kRootFolderReloadedNotification";
    // Object: the changed paths (a std::vector<std::string>) after a change list, none after
    // the store connected.
    static constexpr const char* kQNCloudFileStoreWasChanged = "kQNCloudFileStoreWasChanged";
    static constexpr const char* kMigrationCompleted = "kMigrationCompleted";
    // User info: the refresh-only flag (the visible folder's items changed, none came or went), or
    // the folder path whose screen should refresh.
    static constexpr const char* kRefreshViewsNotification = "kRefreshViewsNotification";
    static constexpr const char* kRefreshViewsNotificationRefreshOnlyKey =
        "kRefreshViewsNotificationRefreshOnlyKey";
    static constexpr const char* kRefreshViewsNotificationPathDictKey =
        "kRefreshViewsNotificationPathDictKey";
    static constexpr const char* kPurgeSubItemsNotification = "kPurgeSubItemsNotification";
    static constexpr const char* kPurgeSubItemsNotificationPathDictKey =
        "kPurgeSubItemsNotificationPathDictKey";

    // --- Creation ------------------------------------------------------------------------------------

    // The account's file system: its library and cache stores (made on disk), its sync store, the
    // library's root list (loaded before this returns) and the iCloud store (connected on the
    // load queue). It reacts to every login notification. Null for an identifier that is not
    // one plain file name (empty, "." or "..", a "/" or a NUL).
    static std::shared_ptr<QNFileSystem> create(const std::string& accountID);
    // A file system over stores made elsewhere (tools, tests): no identifier, no iCloud or sync
    // store, nothing loaded until asked, no notifications observed.
    QNFileSystem(StorePtr libraryFileStore, StorePtr cacheFileStore);
    ~QNFileSystem() override;
    QNFileSystem(const QNFileSystem&) = delete;
    QNFileSystem& operator=(const QNFileSystem&) = delete;

    // The account activated (the iCloud store listens, the sync store connects) or deactivated.
    void startListeningForChanges();
    void stopListeningForChanges();
    // Looks the container up on the load queue; nothing where iCloud is not supported.
    void connectCloudFileStore();
    void connectSyncFileStore() {}
    // On every login: the container gone drops the store (status 2); back, it connects again.
    void checkiCloudStatus();
    // On every login: a migration marker left in the library store is consumed and the lists
    // reloaded ("kMigrationCompleted").
    void checkMigrationCompleted();

    // --- Class operations ------------------------------------------------------------------------------

    // The logged-in account's file system; null without one. The settings set it at login.
    static std::shared_ptr<QNFileSystem> currentAccountFileSystem();
    static void setCurrentAccountFileSystem(std::shared_ptr<QNFileSystem> fileSystem);

    // By the lower-cased extension of the path: photo, video, then video-link lists; a name
    // without extension is a folder unless it begins with "Picture Import" (a photo).
    static FileType typeOfFile(std::string_view path);

    // Exactly 32 lower-case hexadecimal digits: the only identifiers whose files may be deleted.
    static bool isValidAccountID(std::string_view accountID);
    // The identifier of the account whose library, cache or iCloud folder holds the absolute
    // path, read from the layout ("Media/<id>", "Thumbnails/<id>"); none outside them.
    static std::optional<std::string> accountIDForFilePath(const std::string& path);
    // The first account of the settings whose library or iCloud store holds the absolute path;
    // null when none does.
    static std::shared_ptr<QNAccount> accountForFilePath(const std::string& path);
    // The store (library or iCloud) that holds the absolute path, of the current account's file
    // system or else of whichever account of the settings holds it, as a folder read from an
    // archive needs it. A path of no account is logged as the programming
    // error it is and gives null: an archive may outlive the account it names.
    static std::shared_ptr<FileStoreProtocol> fileStoreForFilePath(const std::string& path);
    // Removes the account's media and thumbnails (and its iCloud folder when `includeCloud` and
    // the container is there). Refuses (false, nothing touched) an identifier that is not valid.
    static bool deleteFilesForAccountID(const std::string& accountID, bool includeCloud = false);
    // Whether the account's library (else its iCloud folder) holds any file that is not a folder.
    static bool actualFilesExistForAccountID(const std::string& accountID);

    // Posts "kRefreshViewsNotification" (or "kPurgeSubItemsNotification") with the path of every
    // ancestor folder of the path, nearest first; the parent is posted even when it is the root
    // (""). Nothing for none.
    static void refreshPathHierarchy(const std::optional<std::string>& path);
    static void purgePathHierarchy(const std::optional<std::string>& path);

    // What the file system reads of the settings. By default iCloud counts as enabled unless the
    // user default "iCloudEnabled" is false, and automatic download of cloud media is on; the
    // settings install their own answers. Null restores the default.
    static void setSettingsAccessors(std::function<bool()> iCloudEnabled,
                                     std::function<bool()> autoCloudDownload);
    static bool iCloudEnabled();
    static bool autoCloudDownload();

    // --- Stores and state ----------------------------------------------------------------------------

    const std::string& accountID() const { return accountID_; }
    const StorePtr& libraryFileStore() const { return libraryFileStore_; }
    const StorePtr& cacheFileStore() const { return cacheFileStore_; }
    // Null until connected and again after the container went away.
    std::shared_ptr<CloudFileStore> cloudFileStore() const;
    const std::shared_ptr<TBSyncFileStore>& syncFileStore() const { return syncFileStore_; }
    std::int32_t cloudStatus() const { return cloudStatus_; }
    bool deleted() const { return deleted_; }
    // Set when the account is deleted: full reloads stop.
    void setDeleted(bool deleted) { deleted_ = deleted; }
    bool ignoreNextCloudChange() const { return ignoreNextCloudChange_; }
    // The store of this account (library or iCloud) that holds the absolute path; null when none.
    std::shared_ptr<FileStoreProtocol> storeHoldingFilePath(const std::string& path) const;
    const std::shared_ptr<fnd::DispatchQueue>& fileSystemQueue() const { return fileSystemQueue_; }

    // The folder a browsing screen shows: the target of change lists.
    FolderPtr currentlyVisibleFolder() const;
    void setCurrentlyVisibleFolder(FolderPtr folder);
    // Sets the folder and answers the one it replaces, so the caller chooses where that one goes.
    FolderPtr exchangeCurrentlyVisibleFolder(FolderPtr folder);

    // --- Root folders ----------------------------------------------------------------------------------

    // Each sorted by name; a list never loaded is loaded in full first (reloadRootFolders).
    FolderList localRootFolders();
    FolderList cloudRootFolders();
    FolderList tbsyncRootFolders();
    void setLocalRootFolders(FolderList folders);
    void setCloudRootFolders(FolderList folders);
    void setTbsyncRootFolders(FolderList folders);

    // All three lists, with the default folders; posts "kRootFolderReloadedNotification" on the
    // main thread and waits for it. Nothing once the account is deleted.
    void reloadRootFolders();
    // One list; the library and iCloud reloads post their notification on the main thread and
    // wait for it, the sync reload posts nothing.
    void reloadLocalRootFolders();
    void reloadiCloudRootFolders();
    void reloadTBSyncRootFolders();
    // Appends a folder for every top-level directory of the store to its list, sorted.
    void parseRootFoldersForStore(const StorePtr& store);
    void clearRootFolderCaches();
    void sortRootFolders();
    // Adds to the list of the folder's store and sorts it; a user's new iCloud folder makes the
    // next iCloud change list be skipped (it reports that very folder).
    void addRootFolder(const FolderPtr& folder, bool userAction = false);
    void sendLocalRootFolderRefreshNotification();
    void sendCloudRootFolderRefreshNotification();
    void sendTBSyncRootFolderRefreshNotification();
    void sendRootFolderRefreshNotification();

    // --- Trees and search ------------------------------------------------------------------------------

    // The library's tree, then iCloud's.
    void loadFullFolderHierarchy();
    // A fresh folder for each root folder of the store, with all its sub-folders loaded. No
    // directory is created: a folder deleted meanwhile just has no tree.
    void loadFullFolderHierarchyForFileStore(const StorePtr& store);
    std::optional<FolderList> localFullFolderHierarchy() const;
    std::optional<FolderList> cloudFullFolderHierarchy() const;
    std::optional<FolderList> tbsyncFullFolderHierarchy() const;
    void setLocalFullFolderHierarchy(std::optional<FolderList> tree);
    void setCloudFullFolderHierarchy(std::optional<FolderList> tree);
    void setTbsyncFullFolderHierarchy(std::optional<FolderList> tree);

    // The store's items (folders included) whose name contains the term, ignoring case; hidden
    // files and files of other kinds are left out. The list is the caller's own (searches may
    // overlap); it is also kept as searchResults. `cancelled`, asked between items, ends the
    // search early with what was found so far.
    ItemList findFiles(const std::string& term, const StorePtr& store,
                       const std::function<bool()>& cancelled = {});
    ItemList searchResults() const;
    void setSearchResults(ItemList results);
    // The items whose store is of the class of `storeClass` (library, iCloud or sync), in order.
    static ItemList filterMediaFileArray(const ItemList& items, const FileStoreProtocol* storeClass);

    // --- Changes ---------------------------------------------------------------------------------------

    void lockChangeProcess() { changeProcessLock_.lock(); }
    void unlockChangeProcess() { changeProcessLock_.unlock(); }

    // Applies a store's change list to the visible folder and, when it touched anything else,
    // rebuilds the store's root list. The visible folder's refresh is posted on the main thread
    // (waiting for it) unless `allowViewRefresh` is false.
    void fileStoreWasChanged(const StorePtr& store, const std::vector<std::string>& changes,
                             bool allowViewRefresh = true);
    void fileStoreWasReloaded(const StorePtr& store);
    void sendRefreshViewsNotification(bool refreshOnly);
    // Settles the item's download state again and posts "kRefreshFile" for it on the main thread.
    void sendMediaFileRefresh(const std::shared_ptr<MediaFile>& item);
    void sendRefreshMediaFileNotification(const std::shared_ptr<MediaFile>& item);

    // --- CloudFileStoreDelegate, TBSyncFileStoreDelegate ----------------------------------------------

    void cloudFileStoreWasChanged(const std::shared_ptr<CloudFileStore>& store,
                                  std::vector<std::string> changes) override;
    void tbsyncFileStoreWasChanged(TBSyncFileStore& store, const std::vector<std::string>& changes) override;
    void tbsyncFileStoreWasReloaded(TBSyncFileStore& store) override;
    void tbsyncFileStoreThumbnailUpdated(const std::string& path) override;
    void tbsyncFileStorePreviewUpdated(const std::string& path) override;

    // --- Moves and deletion ------------------------------------------------------------------------------

    // The name a moved item takes in a folder: its own, else "<base> - Moved n.<ext>" (or
    // "<name> - Moved n") with the first n from 1 that the folder's store does not hold. A
    // "Picture Import" name without extension gets ".jpg" before the search.
    static std::string freeMoveTarget(const std::string& filename, const std::string& folderPath,
                                      FileStoreProtocol& store);
    // Moves the item into the folder under a free name, with its metadata and thumbnails; within
    // one store the folders' lists follow. False (nothing changed) when the store refused or the
    // pair of stores is not library and iCloud.
    bool moveFile(const std::shared_ptr<MediaFile>& item, const FolderPtr& fromFolder,
                  const FolderPtr& toFolder);
    // Moves a file or folder between the iCloud and library stores with its metadata list and
    // thumbnails; `reload` reloads the root lists afterwards. False when the move was refused.
    bool moveCloudPath(const std::string& cloudPath, const std::string& localPath, bool reload = true);
    bool moveLocalPath(const std::string& localPath, const std::string& cloudPath, bool reload = true);
    // Deletes the root folder with its content and drops it from its list and tree; posts nothing.
    void deleteRootFolder(const FolderPtr& folder);

    // The root folder, or item below one, of the store at that path; null when none is loaded.
    std::shared_ptr<MediaFile> findFilename(const std::string& path, const StorePtr& store);
    // Puts the path into the loaded folder of its parent (adding missing parents, a missing root
    // folder to the root list); the folder that took it, or null.
    FolderPtr addFile(const std::string& path, const StorePtr& store);
    void removeFile(const std::shared_ptr<MediaFile>& item, const StorePtr& store);

private:
    enum class StoreKind { Library, Cloud, Sync };
    struct Lists {
        std::optional<FolderList> local, cloud, tbsync;
        std::optional<FolderList> localTree, cloudTree, tbsyncTree;
    };

    void start();
    // Once when the account opens, before anything writes to its stores: the temporary files a
    // stopped process left there are removed and every item is repaired
    // (MediaFile::repairAfterInterruption).
    void repairAfterInterruption();
    StoreKind kindOf(const FileStoreProtocol* store) const;
    // Under stateLock_.
    std::optional<FolderList>& listFor(StoreKind kind);
    std::optional<FolderList>& treeFor(StoreKind kind);
    FolderList rootFolders(StoreKind kind);
    void setRootFolders(StoreKind kind, FolderList folders);
    // Under the change lock.
    void reloadStoreLocked(StoreKind kind);
    void makeDefaultFolders(const StorePtr& store);
    FolderList parsedRootFolders(const StorePtr& store);
    std::shared_ptr<MediaFile> makeItem(const std::string& path, const StorePtr& store) const;
    bool moveBetweenStores(const StorePtr& from, const std::string& fromPath, const StorePtr& to,
                           const std::string& toPath, bool reload);
    void carryImages(const StorePtr& from, const std::string& fromPath, const StorePtr& to,
                     const std::string& toPath);
    void setCloudFileStore(std::shared_ptr<CloudFileStore> store);
    static void postOnMainThread(const char* name, bool wait);
    // One plain name: an account identifier becomes a folder name under "Media" and "Thumbnails".
    static bool isPlainName(std::string_view name);
    // The path is the root itself or lies beneath it.
    static bool pathIsInside(const std::string& path, std::string root);
    // The absolute folder that holds a store's items; empty when it has none.
    static std::string storeRoot(FileStoreProtocol& store);

    std::string accountID_;
    StorePtr libraryFileStore_;
    StorePtr cacheFileStore_;
    std::shared_ptr<TBSyncFileStore> syncFileStore_;
    std::shared_ptr<fnd::DispatchQueue> fileSystemQueue_;
    std::mutex changeProcessLock_;

    mutable std::mutex stateLock_; // everything below up to the atomics
    std::shared_ptr<CloudFileStore> cloudFileStore_;
    Lists lists_;
    ItemList searchResults_;
    FolderPtr currentlyVisibleFolder_;

    std::atomic<bool> ignoreNextCloudChange_{false};
    std::atomic<std::int32_t> cloudStatus_{CloudStatusNotConnected};
    std::atomic<bool> deleted_{false};
    bool observing_ = false;
};

// Holds the current account file system's change lock for a scope (nothing without one).
class ChangeProcessLock {
public:
    ChangeProcessLock();
    ~ChangeProcessLock();
    ChangeProcessLock(const ChangeProcessLock&) = delete;
    ChangeProcessLock& operator=(const ChangeProcessLock&) = delete;

private:
    std::shared_ptr<QNFileSystem> fileSystem_;
};
