#pragma once
// A vault item: a file inside one of an account's stores, with a metadata property list beside it
// and a thumbnail and a preview in the account's cache store. The base of Picture, Video,
// VideoURL and Folder, which override its hooks.
//
// Every path an item handles is relative to its store ("Holiday/beach.jpg"); only the store turns
// it into a file-system path. Asking a vault item for its full local path is a programming error
// (videos and links, which hand their file to players, answer it themselves).
//
// Files of an item at "Holiday/beach.jpg" in a store with root R:
//   the file itself          Holiday/beach.jpg
//   its metadata list        Holiday/.beach.jpg.plist ("hasCustomThumbnail", "previewFileName",
//                            "thumbnailFileName", "customSortIndex" and the subclasses' keys)
//   thumbnail and preview    <m>_Thumbnail.jpg and <m>_Preview.jpg at the top of the cache store,
//                            m = MD5 of "R.Holiday/.beach.jpg.CACHE" (thumbnailCacheName)
//
// Threads: items are used on the main thread, the job queue's worker, the media queue and import
// threads. Names, paths and flags are guarded or atomic; the item is expected to be renamed by one
// thread at a time.

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class FileStoreProtocol;
class Folder;
class QNFileSystem;
namespace fnd {
class DispatchQueue;
}

// Posted with the item as object once it has deleted itself.
inline constexpr const char* kDeletedFile = "kDeletedFile";
// Every live item drops its thumbnail (custom ones stay); the next display queues it again.
inline constexpr const char* kClearThumbnailFlags = "kClearThumbnailFlags";

class MediaFile : public File {
    FND_OBJECT()
public:
    using StorePtr = std::shared_ptr<FileStoreProtocol>;

    // Download states (syncStatus).
    enum SyncStatus : std::int32_t {
        SyncStatusUnknown = 0,
        SyncStatusOnDevice = 1,
        SyncStatusRemote = 2,
        SyncStatusDownloading = 3,
        SyncStatusNotUploaded = 5,
        SyncStatusOnDemand = 6,
    };
    // Upload states (localSyncStatus).
    enum LocalSyncStatus : std::int32_t {
        LocalSyncUnknown = 0,
        LocalSyncUploaded = 1,
        LocalSyncWaiting = 2,
        LocalSyncUploading = 3,
    };
    // Thumbnail and preview JPEGs are written at this quality.
    static constexpr double kJPEGQuality = 0.75;
    static constexpr const char* kMediaQueueLabel = "com.brellix.tamblor.imageQueue";
    static constexpr const char* kFullPathAssertion =
        "Nothing should be accessing the full path directly - for iCloud safety";

    // A bare item (customSortIndex -2, observing "kClearThumbnailFlags").
    MediaFile();
    // An existing file of the store at `path`; its size and date are read from the store when
    // first asked for.
    MediaFile(const std::string& path, StorePtr fileStore, StorePtr cacheStore);
    // An entry of a listed folder, told by the parent path its items share (as parentPathInFolder
    // gives it for the folder) and its own name, one component without a slash: the same item
    // as the path joined from them makes, without taking that path apart again.
    struct InFolder {
        const std::string& parentPath;
        std::string_view name;
    };
    MediaFile(InFolder entry, StorePtr fileStore, StorePtr cacheStore);
    explicit MediaFile(fnd::Coder& coder);
    ~MediaFile() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Places the file at `sourcePath` (moved or copied) into `folder` under a name free in the
    // store, chosen and claimed under the change lock, and sets its creation date. Null when the
    // store refused the file. Writes no metadata and queues no images (the subclasses' imports do).
    // The parent path of an item inside the folder at that path: the folder's path and "/", or
    // nothing at the top of a store, where "/name" would read as a path outside it.
    static std::string parentPathInFolder(const std::string& folderRelativePath) {
        return folderRelativePath.empty() ? std::string() : folderRelativePath + "/";
    }
    static std::shared_ptr<MediaFile> import(const std::string& sourcePath, bool move,
                                             const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                             StorePtr cacheStore, const std::string& filename,
                                             std::optional<fnd::Date> createdDate = std::nullopt);

    // --- Paths and identity ----------------------------------------------------------------------

    std::string relativePath() const override;
    void setParentRelativePath(std::optional<std::string> path) override;
    // Moves the file, its metadata list, thumbnail and preview to the new path in the same store.
    // False (and nothing changed) when the store refuses the move.
    bool setRelativePath(const std::string& path) override;
    std::string plistRelativePath() const;
    std::string plistFullPath() const;
    std::string unSafeFullLocalPath() const;
    // A programming error here; videos and links answer it.
    std::optional<std::string> fullLocalPath() const override;
    std::optional<fnd::URL> externalURL() const;
    // The store's address for a file fetched on demand, else the record's own.
    std::optional<fnd::URL> remoteURL() const;
    std::optional<std::string> remotePath() const;
    std::string formattedParentPath() const;
    // Same relative path and the very same store object.
    bool hasEqualPathTo(const MediaFile& other) const;
    void setStoresFromFileSystem(const QNFileSystem& fileSystem);
    // "<store>.<parent path>.<file name>.CACHE", the store being its iCloud identifier or root.
    std::string thumbnailCacheName() const;

    // --- Plain values ----------------------------------------------------------------------------

    std::optional<std::string> title() const override;
    std::optional<std::string> displayName() const override { return title(); }
    std::int32_t count() const override { return 0; }
    std::optional<fnd::Date> date() const override;
    void setDate(std::optional<fnd::Date> date);
    std::uint64_t fileSize() const override;
    virtual void fixNoExtension() {}
    void addFileProtection();
    // Renames the item while the store already has its name: "base - n.ext", n = 1, 2, ...
    void correctForFilenameConflict();

    // --- Stores and state ------------------------------------------------------------------------

    // The stores may be reassigned (a move between stores or accounts) while other threads use
    // the item: the getters hand out a reference of their own.
    StorePtr fileStore() const;
    void setFileStore(StorePtr store);
    StorePtr cacheStore() const;
    void setCacheStore(StorePtr store);
    // The media queue: one serial queue, made on first use and kept for the life of the process,
    // on which photos, videos and video links opened from a store make their thumbnails and
    // previews and probe their durations. The application delegate hands out the same queue.
    static const std::shared_ptr<fnd::DispatchQueue>& mediaQueue();
    const std::shared_ptr<fnd::DispatchQueue>& backgroundQueue() const { return backgroundQueue_; }
    void setBackgroundQueue(std::shared_ptr<fnd::DispatchQueue> queue) { backgroundQueue_ = std::move(queue); }
    bool needsPreview() const { return needsPreview_; }
    void setNeedsPreview(bool needs) { needsPreview_ = needs; }
    bool metaDataLoaded() const { return metaDataLoaded_; }

    // Settles the download and upload states from the store; true only when on the device.
    bool isFullyDownloaded() const override;
    std::int32_t syncStatus() const;
    void setSyncStatus(std::int32_t status) { syncStatus_ = status; }
    std::int32_t localSyncStatus() const;
    void setLocalSyncStatus(std::int32_t status) { localSyncStatus_ = status; }
    bool isFullyUploaded() const override { return syncStatus_ != SyncStatusNotUploaded; }
    bool isDownloadedOnDemand() const override;
    bool thumbnailExistsRemotely() const;
    // 0 to 1.
    double downloadProgress() const;
    // The time left of a running download; none before it started, or when no progress makes an
    // estimate possible.
    std::optional<std::string> formattedTimeRemaining() const;
    std::optional<std::string> progressStatus() const { return formattedTimeRemaining(); }
    bool canMultiSelect() const override;
    fnd::Value shares() const override;
    bool isShared() const override;
    std::optional<std::string> shareOwnerName() const override;
    bool isShareOwner() const override;

    // --- Metadata --------------------------------------------------------------------------------

    // Reads the metadata list once (when the store has it downloaded).
    void loadMetaData();
    // Writes the metadata list atomically, unless one exists while the item is not downloaded.
    void saveMetaData();
    // Virtual: the streaming folders keep theirs in the account's state, not in a metadata list.
    virtual std::int32_t customSortIndex();
    virtual void setCustomSortIndex(std::int32_t index);

    // --- Deletion and abstract operations ----------------------------------------------------------

    // Deletes the file, its list, thumbnail and preview; true when the file is gone afterwards
    // ("kDeletedFile" is posted then, on the main thread).
    virtual bool doDelete();
    gfx::Image::Ptr getOriginalImage() override;
    std::optional<std::string> fullOrigImageFileName() const override;
    // Appends the item to the general pasteboard; true when an item was added.
    virtual bool copyToPasteboard();

    // --- Sorting ---------------------------------------------------------------------------------

    fnd::text::Ordering sortByName(const MediaFile& other) const;
    fnd::text::Ordering sortByNameReverse(const MediaFile& other) const;
    // Sorts a whole list as sortByName (sortByNameReverse when `reverse`) would, stably, with each
    // name folded once: a folder of ten thousand items sorts without ten thousand times the work.
    static void sortItemsByName(std::vector<std::shared_ptr<MediaFile>>& items, bool reverse = false);
    // Whether the item is exactly a Picture, Video or VideoURL: nearly every item of a large folder
    // is, and telling them by their exact class spares a cast that walks the class tree per item.
    static bool isPictureOrFilm(const File& file);
    fnd::text::Ordering sortByLength(const MediaFile& other) const;
    fnd::text::Ordering sortByLengthReverse(const MediaFile& other) const;
    fnd::text::Ordering sortByCount(const MediaFile&) const { return fnd::text::Ordering::Same; }
    fnd::text::Ordering sortByCustomSortIndex(MediaFile& other);
    fnd::text::Ordering sortByCustomSortIndexReverse(MediaFile& other);

    // --- Thumbnails (MediaFile+Thumbnails.cpp) -----------------------------------------------------

    // Where the thumbnail lies: the item's own store for a custom one, else the cache store.
    virtual StorePtr thumbnailFileStore() const;
    virtual StorePtr previewFileStore() const;
    std::int32_t thumbStatus() const override;
    // From memory, else from the thumbnail file, else null with a job queued.
    gfx::Image::Ptr getThumbnailImage() override;
    virtual gfx::Image::Ptr getThumbnailImageImmediately();
    virtual gfx::Image::Ptr getOriginalThumbnailImage() { return getThumbnailImageImmediately(); }
    // The image (null: the preview) brought to the thumbnail height of this device.
    virtual gfx::Image::Ptr createThumbnailImageNow(gfx::Image::Ptr image);
    // Makes and stores the thumbnail; from `image` when given, else from the preview or the file.
    virtual void createThumbnailImage(gfx::Image::Ptr image);
    void createThumbnailRemoteImage();
    bool thumbnailIsCached() const override;
    bool thumbnailExists();
    virtual std::optional<std::string> fullThumbnailFileName();
    void clearThumbnail();
    void clearRecreatableThumbnail();
    virtual void setCustomThumbnailImage(const gfx::Image::Ptr& image);
    virtual void clearCustomThumbnailImage();
    bool hasCustomThumbnail() const { return hasCustomThumbnail_; }
    void setHasCustomThumbnail(bool custom) { hasCustomThumbnail_ = custom; }
    std::optional<std::string> thumbnailFileName() const;
    void setThumbnailFileName(std::optional<std::string> name);
    std::optional<std::string> previewFileName() const;
    void setPreviewFileName(std::optional<std::string> name);
    // The held image, else the preview.
    gfx::Image::Ptr imageOrPreview();

    // --- Previews (MediaFile+Thumbnails.cpp) ---------------------------------------------------------

    gfx::Image::Ptr getImage() override { return getImageWithQueue(true); }
    gfx::Image::Ptr getImageImmediately() { return getImageWithQueue(false); }
    gfx::Image::Ptr getImageWithQueue(bool queue) { return getImageWithQueue(queue, true); }
    // The preview; else, queueing a job, the processing placeholder (or null without
    // `processingImage`); without `queue` the preview is made now.
    virtual gfx::Image::Ptr getImageWithQueue(bool queue, bool processingImage);
    gfx::Image::Ptr getImageWithQueue(const std::shared_ptr<fnd::DispatchQueue>& queue,
                                      bool processingImage) override {
        return getImageWithQueue(queue != nullptr, processingImage);
    }
    void createPreviewImage(gfx::Image::Ptr image) { createPreviewImage(std::move(image), false); }
    // Made by the subclasses; nothing here.
    virtual void createPreviewImage(gfx::Image::Ptr image, bool onMainThread);
    void createPreviewRemoteImage();
    void clearPreview();
    virtual std::optional<std::string> fullImageFileName();
    std::optional<std::string> imagePath();
    std::optional<std::string> bestImagePath() const { return fullOrigImageFileName(); }
    std::optional<std::string> bestImageName() const { return filename(); }

    // The picture shown while an image is being made or fetched: the current theme's
    // "ImageProcessingLargeImage" (null without a theme that names one). A source set here is
    // asked instead (a screen that shows its own placeholder); null goes back to the theme.
    static gfx::Image::Ptr processingLargeImage();
    static void setProcessingLargeImageSource(std::function<gfx::Image::Ptr()> source);

    // Thumbnail side (points) of this device's lists: 150 on the tablet interface, else 75.
    static double thumbnailHeightPoints();
    // The lower-case MD5 name base of a cache name.
    static std::string imageNameBase(const std::string& thumbnailCacheName);
    // After the app was stopped part-way (killed during an import or a move): an item whose
    // metadata list is missing gets one made from the file, and an item whose thumbnail is missing
    // gets its preview and thumbnail jobs queued again. True when something was repaired.
    bool repairAfterInterruption();
    // Writes the data to the path in the store atomically, inside the store's protected write.
    static bool storeAtomically(FileStoreProtocol& store, const std::string& path, const fnd::Data& data);

protected:
    // Subclass hooks of the metadata list.
    virtual void willSaveMetaData(fnd::Dictionary& metadata) { (void)metadata; }
    virtual void didLoadMetaData(const fnd::Dictionary& metadata) { (void)metadata; }
    // Gives the item its thumbnail and preview names from its current identity.
    void nameImagesFromIdentity();
    // Sets the file name (and the shown name that follows it) and forgets the cached paths.
    void applyFilename(const std::string& name);
    void forgetCachedPaths();
    // Common to the imports: places the source under a free name while holding the change lock,
    // retrying the next free name when another writer took it first. `place` runs the store's
    // move or copy and answers its result.
    bool claimNameAndPlace(const std::function<bool()>& place);
    // Posts "kRefreshFile" on the main thread without waiting.
    void postRefreshOnMainThread();
    std::atomic<bool> thumbGenerationInBackgroundQueue_{false};
    std::atomic<bool> previewGenerationInBackgroundQueue_{false};

private:
    struct LiveItems;
    void init();
    static void observeClearThumbnailFlags();
    // The metadata list of the item at `path`: ".<name>.plist" beside it.
    static std::string plistPathFor(const std::string& path);
    // The list as the item holds it now (with the subclasses' keys).
    fnd::Dictionary metaDataList();
    // Writes the list to `plist` in the store atomically; true when the file holds it afterwards.
    bool writeMetaData(FileStoreProtocol& store, const std::string& plist, fnd::Dictionary metadata);
    // Brings thumbnail and preview names that still follow an earlier path of the item (a move
    // stopped part-way) to the names its path gives, moving the files still under the old names.
    // True when a name changed.
    bool bringImageNamesUpToDate();

    std::atomic<bool> needsPreview_{false};
    std::atomic<bool> metaDataLoaded_{false};
    mutable std::mutex stateLock_; // the strings below and the stores
    mutable std::optional<std::string> relativePath_;
    mutable std::optional<std::string> plistRelativePath_;
    std::optional<std::string> previewFileName_;
    std::optional<std::string> thumbnailFileName_;
    // The date and size read from the store, kept once read (NaN and 0: not read). A sort reads
    // them for every item, so a kept value is answered without the lock.
    mutable std::atomic<double> storeDate_{std::numeric_limits<double>::quiet_NaN()};
    mutable std::atomic<std::uint64_t> storeSize_{0};
    mutable std::atomic<std::int32_t> syncStatus_{SyncStatusUnknown};
    mutable std::atomic<std::int32_t> localSyncStatus_{LocalSyncUnknown};
    StorePtr fileStore_;
    StorePtr cacheStore_;
    MediaFile* previousLive_ = nullptr; // the list of live items, under its lock
    MediaFile* nextLive_ = nullptr;
    std::shared_ptr<fnd::DispatchQueue> backgroundQueue_;
    std::atomic<std::int32_t> customSortIndex_{-2};
    std::atomic<bool> hasCustomThumbnail_{false};
    std::mutex metaDataLock_; // one load or save at a time
};
