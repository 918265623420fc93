#include "Classes/Model/MediaFile.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/StoreBounds.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/Core/TimeFormatter.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_set>

FND_DEFINE_CLASS(MediaFile, "MediaFile", File, c) {
    c.factory();
    c.decoder();
}

namespace {

// Tries of a free name when other writers keep taking the one found.
constexpr int kMaxPlacementAttempts = 16;
// Taken names asked about one by one before the folder is listed instead.
constexpr int kConflictsBeforeListing = 8;

// The files and folders in the folder of `path`, by name, where the store lies on this disk.
std::unordered_set<std::string> takenNamesBeside(FileStoreProtocol& store, const std::string& path) {
    std::unordered_set<std::string> names;
    if (!store.supportsFullPathForFile()) return names;
    const std::string full = store.unsafeFullPathForFile(path);
    if (full.empty()) return names;
    auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(fnd::text::stringByDeletingLastPathComponent(full));
    if (!entries) return names;
    for (auto& entry : *entries)
        if (entry.type == fnd::FileType::Regular || entry.type == fnd::FileType::Directory)
            names.insert(std::move(entry.name));
    return names;
}

std::optional<std::string> decodeOptionalText(fnd::Coder& coder, std::string_view key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeText(key);
}

std::string parentOf(const std::string& path) {
    return MediaFile::parentPathInFolder(fnd::text::stringByDeletingLastPathComponent(path));
}

} // namespace

// --- Making and archiving ----------------------------------------------------------------------------

const std::shared_ptr<fnd::DispatchQueue>& MediaFile::mediaQueue() {
    static const std::shared_ptr<fnd::DispatchQueue> queue = fnd::DispatchQueue::serial(kMediaQueueLabel);
    return queue;
}

MediaFile::MediaFile() {
    init();
}

MediaFile::MediaFile(const std::string& path, StorePtr fileStore, StorePtr cacheStore) {
    init();
    needsPreview_ = true;
    fileStore_ = std::move(fileStore);
    cacheStore_ = std::move(cacheStore);
    File::setParentRelativePath(parentOf(path));
    // As applyFilename, without forgetting cached paths: nothing is cached yet.
    std::string name = fnd::text::lastPathComponent(path);
    setName(fnd::text::stringByDeletingPathExtension(name));
    setFilename(std::move(name));
    setFileSize(0);
    backgroundQueue_ = mediaQueue();
}

MediaFile::MediaFile(InFolder entry, StorePtr fileStore, StorePtr cacheStore) {
    init();
    needsPreview_ = true;
    fileStore_ = std::move(fileStore);
    cacheStore_ = std::move(cacheStore);
    File::setParentRelativePath(entry.parentPath);
    setName(fnd::text::stringByDeletingPathExtension(entry.name));
    setFilename(std::string(entry.name));
    setFileSize(0);
    backgroundQueue_ = mediaQueue();
}

MediaFile::MediaFile(fnd::Coder& coder) : File(coder) {
    init();
    std::lock_guard guard(stateLock_);
    relativePath_ = decodeOptionalText(coder, "relativePath");
    plistRelativePath_ = decodeOptionalText(coder, "plistRelativePath");
    previewFileName_ = decodeOptionalText(coder, "previewFileName");
    if (auto name = decodeOptionalText(coder, "filename")) setFilename(name);
}

// Every live item answers "kClearThumbnailFlags". They are kept in one list, linked through the
// items themselves, that a single observer walks: an observer per item cost every item of a large
// folder a registration and a removal, a third of the time it takes to list the folder.
struct MediaFile::LiveItems {
    std::mutex lock;
    MediaFile* first = nullptr;

    static LiveItems& shared() {
        static LiveItems* items = new LiveItems; // items may outlive static destruction
        return *items;
    }

    void add(MediaFile* item) {
        std::lock_guard guard(lock);
        item->nextLive_ = first;
        if (first) first->previousLive_ = item;
        first = item;
    }

    void remove(MediaFile* item) {
        std::lock_guard guard(lock);
        if (item->previousLive_)
            item->previousLive_->nextLive_ = item->nextLive_;
        else
            first = item->nextLive_;
        if (item->nextLive_) item->nextLive_->previousLive_ = item->previousLive_;
    }

    // The items alive now. One whose last owner let go is already on its way out and is skipped:
    // its destructor waits for the lock to unlink it.
    std::vector<std::shared_ptr<MediaFile>> snapshot() {
        std::vector<std::shared_ptr<MediaFile>> items;
        std::lock_guard guard(lock);
        for (MediaFile* item = first; item; item = item->nextLive_)
            if (auto owned = std::static_pointer_cast<MediaFile>(item->weak_from_this().lock()))
                items.push_back(std::move(owned));
        return items;
    }
};

void MediaFile::init() {
    setCanDelete(true);
    setIsDirectory(false);
    observeClearThumbnailFlags();
    LiveItems::shared().add(this);
}

void MediaFile::observeClearThumbnailFlags() {
    static const fnd::ObserverToken token = fnd::NotificationCenter::defaultCenter().addObserver(
        &LiveItems::shared(), kClearThumbnailFlags, nullptr, [](const fnd::Notification&) {
            // Called outside the list's lock: clearing a thumbnail touches the stores, and the
            // last reference to an item may go here.
            for (const auto& item : LiveItems::shared().snapshot())
                item->clearRecreatableThumbnail();
        });
    (void)token;
}

MediaFile::~MediaFile() {
    LiveItems::shared().remove(this);
}

void MediaFile::encodeWithCoder(fnd::Coder& coder) const {
    File::encodeWithCoder(coder);
    coder.encodeText(relativePath(), "relativePath");
    coder.encodeText(plistRelativePath(), "plistRelativePath");
    if (auto name = previewFileName()) coder.encodeText(*name, "previewFileName");
    if (filename()) coder.encodeText(*filename(), "filename");
    coder.encodeInt(customSortIndex_, "customSortIndex");
}

std::shared_ptr<MediaFile> MediaFile::import(const std::string& sourcePath, bool move,
                                             const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                             StorePtr cacheStore, const std::string& filename,
                                             std::optional<fnd::Date> createdDate) {
    auto item = std::make_shared<MediaFile>();
    item->needsPreview_ = true;
    item->syncStatus_ = SyncStatusOnDevice; // a file just placed on the device is downloaded
    item->backgroundQueue_ = fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Default);
    item->fileStore_ = std::move(fileStore);
    item->cacheStore_ = std::move(cacheStore);
    item->File::setParentRelativePath(parentPathInFolder(folder ? folder->relativePath() : std::string()));
    item->applyFilename(filename);
    auto& store = *item->fileStore_;
    const bool placed = item->claimNameAndPlace([&] {
        return move ? store.moveFullPath(sourcePath, item->relativePath())
                    : store.copyFullPath(sourcePath, item->relativePath());
    });
    if (!placed) return nullptr;
    store.setDate(createdDate.value_or(fnd::Date::now()), item->relativePath(), FileStoreProtocol::kCreationDate);
    return item;
}

bool MediaFile::claimNameAndPlace(const std::function<bool()>& place) {
    const StorePtr fileStore = this->fileStore();
    // Choosing the name and placing the file under one hold of the change lock keeps two imports
    // of the same name apart; a writer outside the lock (a sync) can still take the name in
    // between, which the next free name answers.
    ChangeProcessLock lock;
    for (int attempt = 0; attempt < kMaxPlacementAttempts; ++attempt) {
        correctForFilenameConflict();
        nameImagesFromIdentity();
        if (place()) return true;
        if (!fileStore->hasFile(relativePath())) return false; // refused for another reason
    }
    return false;
}

// --- Paths and identity --------------------------------------------------------------------------------

std::string MediaFile::relativePath() const {
    std::lock_guard guard(stateLock_);
    if (!relativePath_)
        relativePath_ = parentRelativePath().value_or("") + filename().value_or("");
    return *relativePath_;
}

void MediaFile::setParentRelativePath(std::optional<std::string> path) {
    File::setParentRelativePath(std::move(path));
    // A folder that moves hands its children their new parent: the cached paths built from the
    // old one would point at files that are no longer there.
    forgetCachedPaths();
}

void MediaFile::forgetCachedPaths() {
    std::lock_guard guard(stateLock_);
    relativePath_.reset();
    plistRelativePath_.reset();
}

void MediaFile::applyFilename(const std::string& name) {
    setFilename(name);
    setName(fnd::text::stringByDeletingPathExtension(name));
    forgetCachedPaths();
}

bool MediaFile::setRelativePath(const std::string& path) {
    const StorePtr fileStore = this->fileStore();
    auto& cache = ImageCache::sharedInstance();
    const std::string oldPath = relativePath();
    if (path == oldPath) return true;
    if (!fileStore) return false;
    // The list is written back under the new name below: what it holds (resume position, watched
    // state, custom order, image names) must be read first, or an item never shown loses it all
    // and its images stay behind under the old names.
    loadMetaData();
    const std::string oldPlist = plistRelativePath();
    const auto oldThumbnail = thumbnailFileName();
    const auto oldPreview = previewFileName();
    const std::string oldCacheName = thumbnailCacheName();

    // The app may be stopped anywhere in here. The list goes under the new name before the file
    // moves, so that whichever name the file has afterwards, the list beside it holds what was
    // saved; the next start removes a list left beside no file and brings image names still
    // following the old path up to date (repairAfterInterruption). A list that cannot be read
    // here (not downloaded) follows the file instead.
    const std::string newPlist = plistPathFor(path);
    bool listAhead = false;
    if (!fileStore->hasFile(oldPlist) || fileStore->isFileDownloaded(oldPlist)) {
        // A taken name refuses the move below; the list there is the other file's.
        if (fileStore->hasFile(path)) return false;
        listAhead = writeMetaData(*fileStore, newPlist, metaDataList());
    }

    // The item follows the file only when the file moved: a refused move (the name is taken)
    // must not leave the item pointing at another file, whose metadata and images it would then
    // overwrite.
    if (!fileStore->moveFile(oldPath, path)) {
        if (listAhead && !fileStore->hasFile(path)) fileStore->deleteFile(newPlist);
        return false;
    }

    cache.setImage(nullptr, oldCacheName);
    setThumbStatus(ThumbStatusNone);
    applyFilename(fnd::text::lastPathComponent(path));
    File::setParentRelativePath(parentOf(path));
    forgetCachedPaths();
    if (listAhead)
        fileStore->deleteFile(oldPlist);
    else if (fileStore->hasFile(oldPlist))
        fileStore->moveFile(oldPlist, plistRelativePath());

    const std::string base = imageNameBase(thumbnailCacheName());
    const std::string newThumbnail = base + "_Thumbnail.jpg";
    const std::string newPreview = base + "_Preview.jpg";
    if (oldThumbnail && *oldThumbnail != newThumbnail) {
        // A custom thumbnail lives in the item's store; one made from the file may still lie in the
        // cache under the same name, and goes along too rather than stay behind unowned.
        std::vector<StorePtr> stores = {thumbnailFileStore()};
        if (auto made = cacheStore(); made && made != stores.front()) stores.push_back(made);
        for (const auto& store : stores)
            if (store && store->hasFile(*oldThumbnail)) store->moveFile(*oldThumbnail, newThumbnail);
    }
    if (oldThumbnail) setThumbnailFileName(newThumbnail);
    if (oldPreview && *oldPreview != newPreview) {
        if (auto store = previewFileStore(); store && store->hasFile(*oldPreview))
            store->moveFile(*oldPreview, newPreview);
    }
    if (oldPreview) setPreviewFileName(newPreview);
    saveMetaData();
    cache.setImage(nullptr, thumbnailCacheName());
    return true;
}

std::string MediaFile::plistRelativePath() const {
    std::lock_guard guard(stateLock_);
    if (!plistRelativePath_) {
        const std::string name = filename().value_or("");
        const auto parent = parentRelativePath();
        plistRelativePath_ = parent ? *parent + "." + name + ".plist" : "." + name + ".plist";
    }
    return *plistRelativePath_;
}

std::string MediaFile::plistPathFor(const std::string& path) {
    return parentOf(path) + "." + fnd::text::lastPathComponent(path) + ".plist";
}

std::string MediaFile::plistFullPath() const {
    const StorePtr fileStore = this->fileStore();
    return fileStore ? StoreBounds::readablePath(*fileStore, plistRelativePath()) : std::string();
}

std::string MediaFile::unSafeFullLocalPath() const {
    const StorePtr fileStore = this->fileStore();
    return fileStore ? StoreBounds::readablePath(*fileStore, relativePath()) : std::string();
}

std::optional<std::string> MediaFile::fullLocalPath() const {
    FND_ASSERT(false, kFullPathAssertion);
    return std::nullopt;
}

std::optional<fnd::URL> MediaFile::externalURL() const {
    const StorePtr fileStore = this->fileStore();
    return fileStore ? fileStore->externalURLForFile(relativePath()) : std::nullopt;
}

std::optional<fnd::URL> MediaFile::remoteURL() const {
    const StorePtr fileStore = this->fileStore();
    if (isDownloadedOnDemand()) return fileStore->remoteURLForFile(relativePath());
    return File::remoteURL();
}

std::optional<std::string> MediaFile::remotePath() const {
    auto url = remoteURL();
    if (!url) return std::nullopt;
    return url->absoluteString();
}

std::string MediaFile::formattedParentPath() const {
    std::string parent = fnd::text::stringByDeletingLastPathComponent(relativePath());
    std::string shown;
    for (char c : parent) {
        if (c == '/')
            shown += " > ";
        else
            shown += c;
    }
    return shown;
}

bool MediaFile::hasEqualPathTo(const MediaFile& other) const {
    return relativePath() == other.relativePath() && fileStore() == other.fileStore();
}

MediaFile::StorePtr MediaFile::fileStore() const {
    std::lock_guard guard(stateLock_);
    return fileStore_;
}

void MediaFile::setFileStore(StorePtr store) {
    std::lock_guard guard(stateLock_);
    fileStore_.swap(store); // the store given up is released outside the lock
}

MediaFile::StorePtr MediaFile::cacheStore() const {
    std::lock_guard guard(stateLock_);
    return cacheStore_;
}

void MediaFile::setCacheStore(StorePtr store) {
    std::lock_guard guard(stateLock_);
    cacheStore_.swap(store);
}

void MediaFile::setStoresFromFileSystem(const QNFileSystem& fileSystem) {
    StorePtr library = fileSystem.libraryFileStore();
    StorePtr cache = fileSystem.cacheFileStore();
    std::lock_guard guard(stateLock_);
    fileStore_.swap(library);
    cacheStore_.swap(cache);
}

std::string MediaFile::thumbnailCacheName() const {
    const StorePtr fileStore = this->fileStore();
    std::string storeName;
    if (auto* cloud = dynamic_cast<CloudFileStore*>(fileStore.get()))
        storeName = cloud->cloudID();
    else if (auto* local = dynamic_cast<FileStore*>(fileStore.get()))
        storeName = local->fsPath();
    else if (auto* sync = dynamic_cast<TBSyncFileStore*>(fileStore.get()))
        storeName = sync->fsPath().value_or("(null)");
    return storeName + "." + parentRelativePath().value_or("(null)") + "." + filename().value_or("(null)") +
           ".CACHE";
}

// --- Plain values ----------------------------------------------------------------------------------------

std::optional<std::string> MediaFile::title() const {
    if (!filename()) return std::nullopt;
    return fnd::text::stringByDeletingPathExtension(*filename());
}

std::optional<fnd::Date> MediaFile::date() const {
    if (const double seconds = storeDate_.load(std::memory_order_acquire); !std::isnan(seconds))
        return fnd::Date::fromReference(seconds);
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return std::nullopt;
    const auto read = fileStore->fileDate(relativePath(), FileStoreProtocol::kCreationDate);
    if (!read || std::isnan(read->secondsSinceReference)) return std::nullopt;
    // A date set or read meanwhile stays.
    double unread = std::numeric_limits<double>::quiet_NaN();
    if (storeDate_.compare_exchange_strong(unread, read->secondsSinceReference, std::memory_order_acq_rel))
        return read;
    return fnd::Date::fromReference(unread);
}

void MediaFile::setDate(std::optional<fnd::Date> date) {
    storeDate_.store(date ? date->secondsSinceReference : std::numeric_limits<double>::quiet_NaN(),
                     std::memory_order_release);
}

std::uint64_t MediaFile::fileSize() const {
    if (auto size = File::fileSize()) return size;
    if (auto size = storeSize_.load(std::memory_order_acquire)) return size;
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return 0;
    const std::uint64_t read = fileStore->fileSize(relativePath());
    storeSize_.store(read, std::memory_order_release);
    return read;
}

void MediaFile::addFileProtection() {
    // Linux has no per-file data protection classes: the nearest is to keep the file to its owner.
    const std::string path = unSafeFullLocalPath();
    if (path.empty() || ::chmod(path.c_str(), 0600) != 0)
        FND_LOG_WARNING("MediaFile", "error adding file protection");
}

void MediaFile::correctForFilenameConflict() {
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return;
    const std::string requested = filename().value_or("");
    const std::string base = fnd::text::stringByDeletingPathExtension(requested);
    const std::string extension = fnd::text::pathExtension(requested);
    // Photos of one second share their name, so an import of many asks about thousands of taken
    // names. After a few, one listing of the folder answers for its files and folders; a name
    // it does not hold (or holds as a link, which may lead nowhere) is still asked about.
    const auto numbered = [&](int n) {
        // A name without extension gets no trailing full stop.
        return extension.empty() ? fnd::format("%@ - %d", base, n) : fnd::format("%@ - %d.%@", base, n, extension);
    };
    std::unordered_set<std::string> taken;
    for (int n = 1; fileStore->hasFile(relativePath()); ++n) {
        if (n == kConflictsBeforeListing) taken = takenNamesBeside(*fileStore, relativePath());
        std::string name = numbered(n);
        while (taken.contains(name)) name = numbered(++n);
        applyFilename(name);
    }
}

// --- Download, upload and sharing state -----------------------------------------------------------------

bool MediaFile::isFullyDownloaded() const {
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return false;
    auto& store = *fileStore;
    const std::string path = relativePath();
    if (localSyncStatus_ != LocalSyncUploaded) {
        if (store.isLocalFileUploaded(path))
            localSyncStatus_ = LocalSyncUploaded;
        else if (store.isLocalFileUploading(path))
            localSyncStatus_ = LocalSyncUploading;
        else
            localSyncStatus_ = LocalSyncWaiting;
    }
    std::int32_t status = syncStatus_;
    if ((status == SyncStatusRemote || status == SyncStatusDownloading) && !store.currentlyDownloadingFile()) {
        if (auto* cloud = dynamic_cast<CloudFileStore*>(fileStore.get())) {
            // With automatic download (the general setting) the store listens without
            // downloading by itself and this item asks for its own files.
            const bool autoCloudDownload = QNFileSystem::autoCloudDownload();
            cloud->startListening(!autoCloudDownload);
            if (autoCloudDownload && !store.isFileDownloading(path)) {
                if (auto container = cloud->ubiquityContainerURL()) {
                    const std::string root = container->path();
                    const std::string plist = plistRelativePath();
                    backgroundQueue_->async([root, path, plist] {
                        fnd::UbiquityContainer::startDownloadingUbiquitousItemAtURL(
                            fnd::URL::fileURLWithPath(root + "/" + path));
                        fnd::UbiquityContainer::startDownloadingUbiquitousItemAtURL(
                            fnd::URL::fileURLWithPath(root + "/" + plist));
                    });
                }
            }
        }
        if (store.isFileDownloaded(plistRelativePath()) && store.isFileDownloaded(path)) {
            syncStatus_ = SyncStatusOnDevice;
            const_cast<MediaFile*>(this)->setThumbStatus(ThumbStatusNone);
            sendRefreshFileNotification();
        }
    } else if (status == SyncStatusUnknown) {
        if (store.isFileDownloaded(path))
            syncStatus_ = SyncStatusOnDevice;
        else if (!store.isFileUploaded(path))
            syncStatus_ = SyncStatusNotUploaded;
        else if (store.fileCanBeDownloadedOnDemand(path))
            syncStatus_ = SyncStatusOnDemand;
        else if (store.currentlyDownloadingFile() == path)
            syncStatus_ = SyncStatusDownloading;
        else
            syncStatus_ = SyncStatusRemote;
    }
    return syncStatus_ == SyncStatusOnDevice;
}

std::int32_t MediaFile::syncStatus() const {
    if (syncStatus_ == SyncStatusUnknown) isFullyDownloaded();
    return syncStatus_;
}

std::int32_t MediaFile::localSyncStatus() const {
    if (localSyncStatus_ == LocalSyncUnknown) isFullyDownloaded();
    return localSyncStatus_;
}

bool MediaFile::isDownloadedOnDemand() const {
    const StorePtr fileStore = this->fileStore();
    return fileStore && fileStore->fileCanBeDownloadedOnDemand(relativePath());
}

bool MediaFile::thumbnailExistsRemotely() const {
    const StorePtr fileStore = this->fileStore();
    return fileStore && fileStore->thumbnailExistsRemotely(relativePath());
}

double MediaFile::downloadProgress() const {
    const StorePtr fileStore = this->fileStore();
    if (auto* cloud = dynamic_cast<CloudFileStore*>(fileStore.get()))
        return cloud->downloadProgress(relativePath()) / 100.0;
    if (auto* sync = dynamic_cast<TBSyncFileStore*>(fileStore.get()))
        return sync->downloadProgress(relativePath());
    return 1.0;
}

std::optional<std::string> MediaFile::formattedTimeRemaining() const {
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return std::nullopt;
    const double start = fileStore->downloadStartTime(relativePath());
    if (start <= 0) return std::nullopt;
    const double progress = downloadProgress();
    // Nothing received yet (or everything): no rate to estimate from, and dividing by nothing
    // would make an infinite time.
    if (!(progress > 0) || progress >= 1) return std::nullopt;
    const double elapsed = fnd::Date::now().secondsSinceReference - start;
    const float remaining = float(elapsed / progress * (1 - progress));
    if (!std::isfinite(remaining)) return std::nullopt;
    return fnd::format(fnd::localized("TimeRemainingLabel"), TimeFormatter(std::max(0.0f, remaining)).toString());
}

bool MediaFile::canMultiSelect() const {
    const StorePtr fileStore = this->fileStore();
    if (dynamic_cast<TBSyncFileStore*>(fileStore.get())) return true;
    return File::canMultiSelect();
}

fnd::Value MediaFile::shares() const {
    const StorePtr fileStore = this->fileStore();
    if (auto* sync = dynamic_cast<TBSyncFileStore*>(fileStore.get())) {
        if (auto list = sync->sharesForFolder(relativePath())) return fnd::Value(*list);
    }
    return {};
}

bool MediaFile::isShared() const {
    const StorePtr fileStore = this->fileStore();
    auto* sync = dynamic_cast<TBSyncFileStore*>(fileStore.get());
    return sync && sync->folderIsShared(relativePath());
}

std::optional<std::string> MediaFile::shareOwnerName() const {
    const StorePtr fileStore = this->fileStore();
    if (auto* sync = dynamic_cast<TBSyncFileStore*>(fileStore.get()))
        return sync->shareOwnerNameForFolder(relativePath());
    return std::nullopt;
}

bool MediaFile::isShareOwner() const {
    const StorePtr fileStore = this->fileStore();
    if (auto* sync = dynamic_cast<TBSyncFileStore*>(fileStore.get()))
        return sync->isShareOwner(relativePath());
    return true;
}

// --- Metadata ------------------------------------------------------------------------------------------------

void MediaFile::loadMetaData() {
    if (metaDataLoaded_) return;
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return;
    std::lock_guard guard(metaDataLock_);
    if (metaDataLoaded_) return;
    auto& store = *fileStore;
    const std::string plist = plistRelativePath();
    std::optional<fnd::Value> list;
    if (store.hasFile(plist) && store.isFileDownloaded(plist)) {
        store.protectedReadAtPath(plist, [&] { list = fnd::Value::readPlistFile(StoreBounds::readablePath(store, plist)); });
    }
    if (list && list->dictionary()) {
        const fnd::Dictionary& metadata = *list->dictionary();
        if (auto it = metadata.find("thumbnailFileName"); it != metadata.end() && it->second.string())
            setThumbnailFileName(*it->second.string());
        if (auto it = metadata.find("previewFileName"); it != metadata.end() && it->second.string())
            setPreviewFileName(*it->second.string());
        if (auto it = metadata.find("hasCustomThumbnail"); it != metadata.end())
            hasCustomThumbnail_ = it->second.boolValue();
        std::int32_t index = -1;
        if (auto it = metadata.find("customSortIndex"); it != metadata.end() && it->second.isNumber()) {
            index = std::int32_t(it->second.integerValue());
            if (index == -2) index = -1;
        }
        customSortIndex_ = index;
        didLoadMetaData(metadata);
    }
    metaDataLoaded_ = true;
}

void MediaFile::saveMetaData() {
    const StorePtr fileStore = this->fileStore();
    if (!fileStore) return;
    auto& store = *fileStore;
    const std::string plist = plistRelativePath();
    if (store.hasFile(plist) && !isFullyDownloaded()) return;
    writeMetaData(store, plist, metaDataList());
}

fnd::Dictionary MediaFile::metaDataList() {
    fnd::Dictionary metadata;
    metadata["hasCustomThumbnail"] = fnd::Value(bool(hasCustomThumbnail_));
    if (auto name = previewFileName()) metadata["previewFileName"] = fnd::Value(*name);
    if (auto name = thumbnailFileName()) metadata["thumbnailFileName"] = fnd::Value(*name);
    if (customSortIndex_ != -1) metadata["customSortIndex"] = fnd::Value(std::int64_t(customSortIndex_));
    willSaveMetaData(metadata);
    return metadata;
}

bool MediaFile::writeMetaData(FileStoreProtocol& store, const std::string& plist, fnd::Dictionary metadata) {
    std::lock_guard guard(metaDataLock_);
    const fnd::Value list(std::move(metadata));
    bool written = false;
    store.protectedWriteAtPath(plist, [&] {
        const std::string full = store.unsafeFullPathForFile(plist);
        if (full.empty()) return;
        // A write that replaces a list is made durable, which costs far more than a read; the jobs
        // that make an item's pictures save lists that mostly hold what the file holds already.
        const auto current = fnd::Value::readPlistFile(full);
        if (current && *current == list) {
            written = true;
            return;
        }
        // A new item's first list goes down as the item's own file did, without waiting for the
        // disk: after a crash it is no more likely lost than the file. Only a list that replaces
        // one is synced, so that a crash never leaves a torn list where a sound one was.
        const bool replacing = current || fnd::FileManager::fileExists(full);
        written = list.writePlistFile(full, fnd::Value::Format::XML, replacing);
    });
    return written;
}

std::int32_t MediaFile::customSortIndex() {
    if (customSortIndex_ == -2) loadMetaData();
    return customSortIndex_;
}

void MediaFile::setCustomSortIndex(std::int32_t index) {
    customSortIndex_ = index;
    saveMetaData();
}

// --- Deletion and abstract operations ----------------------------------------------------------------------

bool MediaFile::doDelete() {
    const StorePtr fileStore = this->fileStore();
    ImageCache::sharedInstance().setImage(nullptr, thumbnailCacheName());
    if (auto name = thumbnailFileName(); name && thumbnailFileStore()) thumbnailFileStore()->deleteFile(*name);
    if (auto name = previewFileName(); name && previewFileStore()) previewFileStore()->deleteFile(*name);
    bool gone = false;
    if (fileStore) {
        gone = fileStore->deleteFile(relativePath());
        fileStore->deleteFile(plistRelativePath());
    }
    // Only a deletion that happened is announced: the lists that drop the item must not lose an
    // item whose file is still there. The lists and screens that listen live on the main thread,
    // so a deletion made elsewhere is announced there.
    if (gone) {
        auto self = sharedSelf<MediaFile>();
        if (fnd::RunLoop::isMainThread() || !self)
            fnd::NotificationCenter::defaultCenter().post(kDeletedFile, this);
        else
            fnd::performOnMainThread(
                [self] { fnd::NotificationCenter::defaultCenter().post(kDeletedFile, self.get()); });
    }
    return gone;
}

gfx::Image::Ptr MediaFile::getOriginalImage() {
    FND_ASSERT(false, "getOriginalImage should be implemented by a descendant of MediaFile");
    return nullptr;
}

std::optional<std::string> MediaFile::fullOrigImageFileName() const {
    FND_ASSERT(false, "fullOrigImageFileName should be implemented by a descendant of MediaFile");
    return std::nullopt;
}

bool MediaFile::copyToPasteboard() {
    FND_ASSERT(false, "copyToPasteboard should be implemented by a descendant of MediaFile");
    return false;
}

// --- Sorting ---------------------------------------------------------------------------------------------------

namespace {

fnd::text::Ordering mediaFileReversed(fnd::text::Ordering ordering) {
    return fnd::text::Ordering(-int(ordering));
}

} // namespace

fnd::text::Ordering MediaFile::sortByName(const MediaFile& other) const {
    return fnd::text::localizedStandardCompare(filename().value_or(""), other.filename().value_or(""));
}

fnd::text::Ordering MediaFile::sortByNameReverse(const MediaFile& other) const {
    return mediaFileReversed(sortByName(other));
}

void MediaFile::sortItemsByName(std::vector<std::shared_ptr<MediaFile>>& items, bool reverse) {
    fnd::text::sortByText(
        items,
        [](const std::shared_ptr<MediaFile>& item) -> std::string_view {
            const auto& name = item->filename();
            return name ? std::string_view(*name) : std::string_view();
        },
        fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch, reverse);
}

bool MediaFile::isPictureOrFilm(const File& file) {
    const std::type_info& type = typeid(file);
    return type == typeid(Picture) || type == typeid(Video) || type == typeid(VideoURL);
}

fnd::text::Ordering MediaFile::sortByLength(const MediaFile& other) const {
    const auto a = fileSize(), b = other.fileSize();
    if (a < b) return fnd::text::Ordering::Ascending;
    if (a > b) return fnd::text::Ordering::Descending;
    return fnd::text::Ordering::Same;
}

fnd::text::Ordering MediaFile::sortByLengthReverse(const MediaFile& other) const {
    return mediaFileReversed(sortByLength(other));
}

fnd::text::Ordering MediaFile::sortByCustomSortIndex(MediaFile& other) {
    const std::int32_t mine = customSortIndex(), theirs = other.customSortIndex();
    if (mine == -1 && theirs == -1) return fnd::text::Ordering::Same;
    if (mine == -1) return fnd::text::Ordering::Descending;
    if (theirs == -1) return fnd::text::Ordering::Ascending;
    if (mine < theirs) return fnd::text::Ordering::Ascending;
    if (mine > theirs) return fnd::text::Ordering::Descending;
    return fnd::text::Ordering::Same;
}

fnd::text::Ordering MediaFile::sortByCustomSortIndexReverse(MediaFile& other) {
    return mediaFileReversed(sortByCustomSortIndex(other));
}
