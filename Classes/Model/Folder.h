#pragma once
// The vault's directory item: stands for one directory of a store and holds, once loaded, its
// child items (photos, videos, video links and sub-folders). The child list is a cache of the
// store's directory: filled on demand, emptied by a purge, edited in place when items are added,
// moved or deleted; the store is the truth and every purge reloads from it.
//
// A folder's thumbnail is its custom one, else that of the first media item (or non-empty
// sub-folder) of its directory, found without loading the whole folder.
//
// Keyed archive: "title", "pictures" (the children), "id", "date", "path", "absolutePath".
//
// Threads: loads run on background queues. The child-list lock is held for a whole reload, while a
// purge empties the list and while an edit swaps in a new list; a sub-folder's load takes its own
// lock inside its parent's, parent before child. Readers walk a snapshot of the list.

#include "Classes/Model/MediaFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Folder : public MediaFile {
    FND_OBJECT()
public:
    using FolderPtr = std::shared_ptr<Folder>;
    static constexpr const char* kBackupAttribute = "com.apple.MobileBackup";

    // Creates the directory in the store, then a folder for it.
    static FolderPtr folderWithPath(const std::string& path, StorePtr fileStore, StorePtr cacheStore);
    // Transient folders over lists of items, never read from a store.
    static FolderPtr folderWithSubItems(const FileList& items);
    // Only the items that are not directories, in order.
    static FolderPtr folderWithFileSubItems(const FileList& items);

    // A transient folder: loaded, empty.
    Folder();
    // A directory that exists; its children are loaded on demand.
    Folder(const std::string& path, StorePtr fileStore, StorePtr cacheStore);
    explicit Folder(fnd::Coder& coder);
    ~Folder() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    // --- Loading and counting ---------------------------------------------------------------------

    // Every child from the store, when a load is due.
    void loadAllSubItems();
    // The tree of sub-folders below this one, without media items.
    void loadSubFolders();
    // Finds firstFile when it is not yet known.
    void loadFirstMediaSubItems();
    // Entries of the directory (hidden ones left out), listed once.
    std::int32_t subItemCount();
    // Whether subItemCount would be above `count`, without counting past it: the cached count when
    // there is one, else a listing that stops at the first entry beyond `count`. A listing that
    // ends before that has counted them all and keeps the count; one that stops keeps how many it
    // found at least, which answers the same question again without a listing.
    bool subItemCountExceeds(std::int32_t count);
    void purgeFolderInfo();
    virtual void purgeSubItems();
    void clearCache() { purgeSubItems(); }
    bool isFullyDownloaded() const override;

    // --- Editing the child list ---------------------------------------------------------------------

    // The child for an entry of this folder's store: an existing one of a loaded list, a new
    // sub-folder (appended) or a new media item (first with `insert`); null for entries that are
    // not vault items.
    std::shared_ptr<MediaFile> addFilename(const std::string& path, bool insert = false);
    void addSubItem(const std::shared_ptr<MediaFile>& item);
    // Adds the item; a folder is also moved into this folder's directory.
    void addFile(const std::shared_ptr<MediaFile>& item);
    void addPicture(const std::shared_ptr<MediaFile>& item) { addFile(item); }
    // Removes the child from the list and deletes it from the store. True when the child was in
    // the list and, when removed from disk, its file is gone.
    bool deleteFile(const std::shared_ptr<MediaFile>& item);
    bool deleteFile(const std::shared_ptr<MediaFile>& item, bool removeFromDisk);
    bool deleteFileAtIndex(std::size_t index, bool removeFromDisk = true);
    // Removes an item from the list only (an import the store refused).
    void removeSubItem(const MediaFile* item);
    bool doDelete() override;
    // The first item of this folder's tree with that relative path, depth first.
    std::shared_ptr<MediaFile> findFilename(const std::string& path);
    // The children as a list of media items.
    std::vector<std::shared_ptr<MediaFile>> mediaSubItems() const;

    // --- Paths --------------------------------------------------------------------------------------

    std::string relativePath() const override;
    void setParentRelativePath(std::optional<std::string> path) override;
    // Moves the directory; false (nothing changed) when the store refuses.
    bool setRelativePath(const std::string& path) override;
    std::string absolutePath() const override;
    bool isRootFolder() const;

    // --- Thumbnail ------------------------------------------------------------------------------------

    gfx::Image::Ptr getThumbnailImage() override;
    gfx::Image::Ptr getOriginalThumbnailImage() override;
    // A folder holds its thumbnail (its first file's) itself rather than under its own cache name.
    std::int32_t thumbStatus() const override;
    gfx::Image::Ptr getOriginalImage() override { return getThumbnailImage(); }
    bool thumbnailIsCached() const override;
    void setCustomThumbnailImage(const gfx::Image::Ptr& image) override;

    // --- Sorting: stable-sort comparators ------------------------------------------------------------

    fnd::text::Ordering sortByName(const Folder& other) const;
    fnd::text::Ordering sortByNameReverse(const Folder& other) const;
    // By the number of loaded children, fewer first (the reverse form: more first).
    fnd::text::Ordering sortByCount(const Folder& other) const;
    fnd::text::Ordering sortByCountReverse(const Folder& other) const;

    // --- Other ----------------------------------------------------------------------------------------

    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::string title);
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    std::uint32_t depth() const { return depth_; }
    void setDepth(std::uint32_t depth) { depth_ = depth; }
    bool needsLoad() const { return needsLoad_; }
    std::shared_ptr<MediaFile> firstFile() const;
    void setFirstFile(std::shared_ptr<MediaFile> file);
    std::int32_t count() const override;
    virtual bool canDeleteSubItems() const { return true; }
    bool canEditThumbnail() const override { return true; }
    // The loaded children; else those read from an old archive.
    std::shared_ptr<FileList> pictures() const;
    void setPictures(FileList pictures) { pictures_ = std::move(pictures); }
    // The device-backup exclusion of a top-level folder's directory; false where the store has
    // no real paths.
    bool setBackupEnabled(bool enabled);
    bool backupEnabled();

protected:
    // Makes the item of a store entry by its kind (photo, video, video link); null for others.
    std::shared_ptr<MediaFile> makeItem(const std::string& path) const;
    // The same with the stores given: a listing asks for them once, not once per entry.
    static std::shared_ptr<MediaFile> makeItem(const std::string& path, const StorePtr& fileStore,
                                               const StorePtr& cacheStore);
    void replaceSubItems(std::shared_ptr<FileList> items);

private:
    void setup();
    // Under subItemsLock_.
    void loadSubFoldersLocked();

    std::string path_;
    std::string title_;
    std::uint32_t depth_ = 0;
    std::atomic<bool> needsLoad_{false};
    std::mutex subItemsLock_;
    FileList pictures_;
    mutable std::mutex firstFileLock_;
    std::shared_ptr<MediaFile> firstFile_;
    std::atomic<bool> fetchedSubItemCount_{false};
    std::atomic<std::int32_t> cachedSubItemCount_{0};
    std::atomic<std::int32_t> subItemCountAtLeast_{0}; // found by a listing that stopped early
};
