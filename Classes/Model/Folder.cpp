#include "Classes/Model/Folder.h"

#include "Classes/Model/MoveRecord.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/StoreBounds.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/PathText.h"

#include <algorithm>
#include <limits>
#include <optional>

FND_DEFINE_CLASS(Folder, "Folder", MediaFile, c) {
    c.factory();
    c.decoder();
}

namespace {

constexpr unsigned kSkipHiddenFiles = 4;

fnd::text::Ordering reversed(fnd::text::Ordering ordering) {
    return fnd::text::Ordering(-int(ordering));
}

std::size_t loadedCount(const File& folder) {
    auto list = folder.subItems();
    return list ? list->size() : 0;
}

} // namespace

// --- Making and archiving ----------------------------------------------------------------------------

Folder::FolderPtr Folder::folderWithPath(const std::string& path, StorePtr fileStore, StorePtr cacheStore) {
    if (fileStore) fileStore->createSubFolder(path);
    return std::make_shared<Folder>(path, std::move(fileStore), std::move(cacheStore));
}

Folder::FolderPtr Folder::folderWithSubItems(const FileList& items) {
    auto folder = std::make_shared<Folder>();
    folder->replaceSubItems(std::make_shared<FileList>(items));
    return folder;
}

Folder::FolderPtr Folder::folderWithFileSubItems(const FileList& items) {
    auto list = std::make_shared<FileList>();
    for (const auto& item : items)
        if (item && !item->isDirectory()) list->push_back(item);
    auto folder = std::make_shared<Folder>();
    folder->replaceSubItems(std::move(list));
    return folder;
}

Folder::Folder() {
    setup();
    setPopulated(true);
    needsLoad_ = false;
}

Folder::Folder(const std::string& path, StorePtr fileStore, StorePtr cacheStore) {
    setup();
    path_ = path;
    setFileStore(std::move(fileStore));
    setCacheStore(std::move(cacheStore));
    auto list = std::make_shared<FileList>();
    list->reserve(50);
    setSubItems(std::move(list));
    setTitle(fnd::text::lastPathComponent(path));
    if (this->fileStore())
        MediaFile::setDate(this->fileStore()->fileDate(path, FileStoreProtocol::kCreationDate));
    setParentRelativePath(parentPathInFolder(fnd::text::stringByDeletingLastPathComponent(path)));
    needsLoad_ = true;
    setPopulated(true);
}

Folder::Folder(fnd::Coder& coder) {
    setup();
    setIdentifier(coder.decodeInt("id"));
    pictures_ = coder.decodeObjects<File>("pictures");
    setTitle(coder.decodeText("title"));
    MediaFile::setDate(coder.decodeDate("date"));
    path_ = coder.decodeText("path");
    setPopulated(true);
    if (coder.containsValueForKey("absolutePath")) {
        setFileStore(QNFileSystem::fileStoreForFilePath(coder.decodeText("absolutePath")));
        if (auto fileSystem = QNFileSystem::currentAccountFileSystem())
            setCacheStore(fileSystem->cacheFileStore());
    }
    needsLoad_ = false;
}

void Folder::setup() {
    setIsDirectory(true);
    setCanDelete(true);
    setSubItems(std::make_shared<FileList>());
}

Folder::~Folder() {
    std::lock_guard guard(subItemsLock_);
    setSubItems(nullptr);
}

void Folder::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(title_, "title");
    if (auto list = pictures()) coder.encodeObject(*list, "pictures");
    coder.encodeInt(identifier(), "id");
    if (auto when = date()) coder.encodeDate(*when, "date");
    coder.encodeText(path_, "path");
    coder.encodeText(absolutePath(), "absolutePath");
}

void Folder::setTitle(std::string title) {
    title_ = std::move(title);
    setName(title_);
    setFilename(title_);
}

// --- Loading and counting -------------------------------------------------------------------------------

std::shared_ptr<MediaFile> Folder::makeItem(const std::string& path) const {
    return makeItem(path, fileStore(), cacheStore());
}

namespace {

// `where` is the item's path in the store, or its folder and name (MediaFile::InFolder).
template <class Where>
std::shared_ptr<MediaFile> makeItemOfType(QNFileSystem::FileType type, const Where& where,
                                          const MediaFile::StorePtr& fileStore,
                                          const MediaFile::StorePtr& cacheStore) {
    switch (type) {
    case QNFileSystem::FileTypePhoto:
        return std::make_shared<Picture>(where, fileStore, cacheStore);
    case QNFileSystem::FileTypeVideo:
        return std::make_shared<Video>(where, fileStore, cacheStore);
    case QNFileSystem::FileTypeVideoLink:
        return std::make_shared<VideoURL>(where, fileStore, cacheStore);
    default:
        // No extension (not a folder here) or another extension, the metadata lists among them.
        return nullptr;
    }
}

bool makesItem(QNFileSystem::FileType type) {
    return type == QNFileSystem::FileTypePhoto || type == QNFileSystem::FileTypeVideo ||
           type == QNFileSystem::FileTypeVideoLink;
}

} // namespace

std::shared_ptr<MediaFile> Folder::makeItem(const std::string& path, const StorePtr& fileStore,
                                            const StorePtr& cacheStore) {
    return makeItemOfType(QNFileSystem::typeOfFile(path), path, fileStore, cacheStore);
}

std::shared_ptr<MediaFile> Folder::addFilename(const std::string& path, bool insert) {
    auto list = subItems();
    if (!needsLoad_ && list) {
        for (const auto& child : *list)
            if (child->relativePath() == path) return std::dynamic_pointer_cast<MediaFile>(child);
    }
    auto copy = std::make_shared<FileList>(list ? *list : FileList());
    if (fileStore() && fileStore()->isDirectory(path)) {
        auto folder = std::make_shared<Folder>(path, fileStore(), cacheStore());
        copy->push_back(folder);
        setSubItems(std::move(copy));
        return folder;
    }
    auto item = makeItem(path);
    if (!item) return nullptr;
    if (dynamic_cast<CloudFileStore*>(fileStore().get())) item->loadMetaData();
    if (insert)
        copy->insert(copy->begin(), item);
    else
        copy->push_back(item);
    setSubItems(std::move(copy));
    return item;
}

void Folder::loadAllSubItems() {
    if (!needsLoad_) return;
    const double start = fnd::Clock::now();
    std::lock_guard guard(subItemsLock_);
    if (!needsLoad_) return;
    // One list is built and swapped in once: a thousand entries must not copy the list a thousand
    // times. The listing tells folders from files; an entry is looked at on its own only for
    // whether it is a link that leads out of the account's folder.
    auto list = std::make_shared<FileList>();
    setSubItems(std::make_shared<FileList>());
    auto store = fileStore();
    std::optional<StoreBounds> bounds;
    if (store) bounds.emplace(*store, path_);
    if (bounds && bounds->folderInside()) {
        store->bulkWriteProtectionForBlock([&] {
            auto entries = store->allEntriesInSubFolder(path_);
            if (!entries) return;
            const bool cloud = dynamic_cast<CloudFileStore*>(store.get()) != nullptr;
            const StorePtr cache = cacheStore();
            list->reserve(entries->size());
            // A name without a slash joins this folder's path as it joins any such name: the
            // joined head is made once, and so is the parent path its items share; an item is
            // made from that and its name, a sub-folder from the path written into one buffer.
            std::string head = fnd::text::stringByAppendingPathComponent(path_, "-");
            head.pop_back();
            const std::string parent =
                parentPathInFolder(fnd::text::stringByDeletingLastPathComponent(head + "-"));
            std::string path;
            for (const auto& entry : *entries) {
                const bool plainName = !entry.name.empty() && entry.name.find('/') == std::string::npos;
                // The kind of a plain name follows from the name: an entry that makes no item, as
                // the metadata list beside each one, is passed over before anything else.
                const bool plainFile = plainName && !entry.isDirectory;
                const auto type =
                    plainFile ? QNFileSystem::typeOfFile(entry.name) : QNFileSystem::FileTypeFolder;
                if (plainFile && !makesItem(type)) continue;
                if (bounds->leadsOutside(entry.name, entry.mayBeLink)) continue;
                std::shared_ptr<MediaFile> item;
                if (plainFile) {
                    item = makeItemOfType(type, MediaFile::InFolder{parent, entry.name}, store, cache);
                } else {
                    if (plainName) {
                        path.assign(head);
                        path += entry.name;
                    } else {
                        path = fnd::text::stringByAppendingPathComponent(path_, entry.name);
                    }
                    if (entry.isDirectory) {
                        list->push_back(std::make_shared<Folder>(path, store, cache));
                        continue;
                    }
                    item = makeItem(path, store, cache);
                }
                if (!item) continue;
                if (cloud) item->loadMetaData();
                list->push_back(std::move(item));
            }
        });
    }
    cachedSubItemCount_ = std::int32_t(list->size());
    setSubItems(std::move(list));
    fetchedSubItemCount_ = true;
    needsLoad_ = false;
    FND_LOG_DEBUG("Folder", "loadAllSubItems (%f)", fnd::Clock::now() - start);
}

void Folder::loadSubFolders() {
    std::lock_guard guard(subItemsLock_);
    loadSubFoldersLocked();
}

void Folder::loadSubFoldersLocked() {
    auto list = std::make_shared<FileList>();
    if (auto store = fileStore()) {
        StoreBounds bounds(*store, path_);
        auto entries = bounds.folderInside() ? store->allEntriesInSubFolder(path_) : std::nullopt;
        if (entries) {
            for (const auto& entry : *entries) {
                if (!entry.isDirectory || bounds.leadsOutside(entry.name, entry.mayBeLink)) continue;
                auto folder = std::make_shared<Folder>(
                    fnd::text::stringByAppendingPathComponent(path_, entry.name), store, cacheStore());
                list->push_back(folder);
                folder->loadSubFolders();
            }
        }
    }
    setSubItems(std::move(list));
    needsLoad_ = false;
}

void Folder::loadFirstMediaSubItems() {
    if (firstFile()) return;
    auto store = fileStore();
    if (!store) return;
    StoreBounds bounds(*store, path_);
    if (!bounds.folderInside()) return;
    auto entries = store->allEntriesInSubFolder(path_);
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (StringCategories::isHiddenFile(entry.name) || bounds.leadsOutside(entry.name, entry.mayBeLink)) continue;
        const std::string path = fnd::text::stringByAppendingPathComponent(path_, entry.name);
        if (entry.isDirectory) {
            auto folder = std::make_shared<Folder>(path, store, cacheStore());
            if (folder->subItemCount() >= 1) {
                setFirstFile(folder);
                return;
            }
            continue;
        }
        if (auto item = makeItem(path)) {
            setFirstFile(item);
            return;
        }
    }
}

std::int32_t Folder::subItemCount() {
    if (auto cached = cachedSubItemCount_.load()) return cached;
    if (fetchedSubItemCount_) return 0;
    std::int32_t count = 0;
    if (auto store = fileStore()) {
        if (auto counted = store->countOfFilesInSubFolderOptions(path_, kSkipHiddenFiles))
            count = std::int32_t(*counted);
    }
    cachedSubItemCount_ = count;
    fetchedSubItemCount_ = true;
    return count;
}

bool Folder::subItemCountExceeds(std::int32_t count) {
    if (count < 0) return true;
    if (auto cached = cachedSubItemCount_.load()) return cached > count;
    if (fetchedSubItemCount_) return false;
    if (count < subItemCountAtLeast_) return true;
    auto store = fileStore();
    if (!store) return subItemCount() > count;
    const std::size_t limit = std::size_t(count) + 1;
    const std::size_t counted = store->countOfFilesInSubFolderOptions(path_, kSkipHiddenFiles, limit).value_or(0);
    if (counted >= limit) {
        subItemCountAtLeast_ = std::int32_t(std::min<std::size_t>(limit, std::numeric_limits<std::int32_t>::max()));
        return true;
    }
    cachedSubItemCount_ = std::int32_t(counted);
    fetchedSubItemCount_ = true;
    return false;
}

void Folder::purgeFolderInfo() {
    cachedSubItemCount_ = 0;
    fetchedSubItemCount_ = false;
    subItemCountAtLeast_ = 0;
    setFirstFile(nullptr);
}

void Folder::purgeSubItems() {
    purgeFolderInfo();
    // Marked under the lock: a load under way ends first, and the next one lists the folder
    // again. Marked before it, the load's end would clear the mark over the list emptied here,
    // and the folder would read empty until purged again.
    std::lock_guard guard(subItemsLock_);
    needsLoad_ = true;
    setSubItems(std::make_shared<FileList>());
}

bool Folder::isFullyDownloaded() const {
    auto list = subItems();
    if (!list) return true;
    for (const auto& child : *list)
        if (!child->isFullyDownloaded()) return false;
    return true;
}

// --- Editing the child list -------------------------------------------------------------------------------

void Folder::replaceSubItems(std::shared_ptr<FileList> items) {
    std::lock_guard guard(subItemsLock_);
    setSubItems(std::move(items));
}

void Folder::addSubItem(const std::shared_ptr<MediaFile>& item) {
    if (!item) return;
    std::lock_guard guard(subItemsLock_);
    auto list = subItems();
    auto copy = std::make_shared<FileList>(list ? *list : FileList());
    copy->push_back(item);
    setSubItems(std::move(copy));
}

void Folder::addFile(const std::shared_ptr<MediaFile>& item) {
    if (!item) return;
    addSubItem(item);
    if (auto folder = std::dynamic_pointer_cast<Folder>(item))
        folder->setRelativePath(
            fnd::text::stringByAppendingPathComponent(relativePath(), folder->filename().value_or("")));
}

void Folder::removeSubItem(const MediaFile* item) {
    std::lock_guard guard(subItemsLock_);
    auto list = subItems();
    if (!list) return;
    auto copy = std::make_shared<FileList>();
    for (const auto& child : *list)
        if (child.get() != item) copy->push_back(child);
    setSubItems(std::move(copy));
}

bool Folder::deleteFile(const std::shared_ptr<MediaFile>& item) {
    auto list = subItems();
    if (!list || !item) return false;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == item) return deleteFileAtIndex(i, true);
    return false;
}

bool Folder::deleteFile(const std::shared_ptr<MediaFile>& item, bool removeFromDisk) {
    bool deleted = false;
    auto list = subItems();
    if (list && item) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i] == item) {
                deleted = deleteFileAtIndex(i, removeFromDisk);
                break;
            }
        }
    }
    purgeFolderInfo();
    return deleted;
}

bool Folder::deleteFileAtIndex(std::size_t index, bool removeFromDisk) {
    std::shared_ptr<File> removed;
    {
        // The swap takes the lock, as every other swap does, so a load running at the same time
        // never sees the list replaced under it.
        std::lock_guard guard(subItemsLock_);
        auto list = subItems();
        if (!list || index >= list->size()) return false;
        auto copy = std::make_shared<FileList>();
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i == index)
                removed = (*list)[i];
            else
                copy->push_back((*list)[i]);
        }
        setSubItems(std::move(copy));
    }
    if (!removeFromDisk) return true;
    auto media = std::dynamic_pointer_cast<MediaFile>(removed);
    return media && media->doDelete();
}

bool Folder::doDelete() {
    auto list = subItems();
    if (list) {
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (auto media = std::dynamic_pointer_cast<MediaFile>(*it)) media->doDelete();
    }
    {
        std::lock_guard guard(subItemsLock_);
        setSubItems(nullptr);
    }
    return fileStore() ? fileStore()->deleteFile(relativePath()) : false;
}

std::shared_ptr<MediaFile> Folder::findFilename(const std::string& path) {
    auto list = subItems();
    if (!list) return nullptr;
    for (const auto& child : *list) {
        auto media = std::dynamic_pointer_cast<MediaFile>(child);
        if (!media) continue;
        if (media->relativePath() == path) return media;
        if (auto folder = std::dynamic_pointer_cast<Folder>(media))
            if (auto found = folder->findFilename(path)) return found;
    }
    return nullptr;
}

std::vector<std::shared_ptr<MediaFile>> Folder::mediaSubItems() const {
    std::vector<std::shared_ptr<MediaFile>> items;
    if (auto list = subItems()) {
        items.reserve(list->size());
        for (const auto& child : *list)
            if (auto media = std::dynamic_pointer_cast<MediaFile>(child)) items.push_back(std::move(media));
    }
    return items;
}

// --- Paths
// ----------------------------------------------------------------------------------------------------

std::string Folder::relativePath() const {
    const auto parent = parentRelativePath();
    if (!parent || *parent == "/") return title_;
    return *parent + title_;
}

void Folder::setParentRelativePath(std::optional<std::string> path) {
    if (path && (path->empty() || *path == "/")) path.reset();
    MediaFile::setParentRelativePath(std::move(path));
    auto list = subItems();
    if (!list) return;
    const std::string mine = parentPathInFolder(relativePath());
    for (const auto& child : *list)
        child->setParentRelativePath(mine);
}

bool Folder::setRelativePath(const std::string& path) {
    const std::string old = relativePath();
    if (path == old) return true;
    const StorePtr store = fileStore();
    if (!store) return false;
    // The folder's own list (its custom thumbnail, its place in a custom order) lies beside it, so
    // it does not go with the folder. As an item's, it is written under the new name before the
    // folder moves and the old one goes after; the move is recorded meanwhile (MoveRecord), since a
    // folder's list beside no folder cannot be told from one that must stay. A list that cannot be
    // read here (not downloaded) follows the folder instead.
    const std::string oldList = plistRelativePath();
    const std::string newList = fnd::text::stringByAppendingPathComponent(
        fnd::text::stringByDeletingLastPathComponent(path), "." + fnd::text::lastPathComponent(path) + ".plist");
    std::optional<MoveRecord> record;
    bool listAhead = false;
    if (store->hasFile(oldList) && store->isFileDownloaded(oldList)) {
        if (store->hasFile(path)) return false;
        std::optional<fnd::Data> list;
        store->protectedReadAtPath(oldList, [&] { list = fnd::FileManager::contentsAtPath(store->unsafeFullPathForFile(oldList)); });
        if (list) {
            record.emplace(store->unsafeFullPathForFile(old), store->unsafeFullPathForFile(path),
                           store->unsafeFullPathForFile(oldList), store->unsafeFullPathForFile(newList));
            listAhead = storeAtomically(*store, newList, *list);
        }
    }
    // A refused move (the name is taken, or a folder into itself) leaves the folder as it was.
    if (!store->moveFile(old, path)) {
        if (listAhead && !store->hasFile(path)) store->deleteFile(newList);
        return false;
    }
    setTitle(fnd::text::lastPathComponent(path));
    setParentRelativePath(parentPathInFolder(fnd::text::stringByDeletingLastPathComponent(path)));
    path_ = path;
    if (listAhead)
        store->deleteFile(oldList);
    else if (store->hasFile(oldList) && !store->hasFile(newList))
        store->moveFile(oldList, newList);
    record.reset();
    setImage(nullptr);
    setThumbStatus(ThumbStatusNone);
    setFirstFile(nullptr);
    return true;
}

std::string Folder::absolutePath() const {
    auto store = fileStore();
    if (!store) return {};
    std::string full = store->unsafeFullPathForFile(path_);
    if (full.empty() && store->supportsFullPathForFile()) full = store->fullPathForFile(path_);
    return full;
}

bool Folder::isRootFolder() const {
    const std::string path = relativePath();
    return fnd::text::lastPathComponent(path) == path;
}

// --- Thumbnail
// ---------------------------------------------------------------------------------------------------

gfx::Image::Ptr Folder::getThumbnailImage() {
    loadMetaData();
    if (hasCustomThumbnail()) {
        if (auto custom = MediaFile::getThumbnailImage()) {
            setImage(custom);
            setThumbStatus(ThumbStatusInMemory);
            return custom;
        }
        clearCustomThumbnailImage();
    }
    loadFirstMediaSubItems();
    auto first = firstFile();
    auto image = first ? first->getThumbnailImage() : nullptr;
    if (image) {
        setImage(image);
        setThumbStatus(ThumbStatusInMemory);
    }
    return image;
}

std::int32_t Folder::thumbStatus() const {
    if (hasCustomThumbnail()) return MediaFile::thumbStatus();
    const std::int32_t status = storedThumbStatus();
    return status == ThumbStatusInMemory && !image() ? std::int32_t(ThumbStatusNone) : status;
}

gfx::Image::Ptr Folder::getOriginalThumbnailImage() {
    loadFirstMediaSubItems();
    auto first = firstFile();
    return first ? first->getThumbnailImage() : nullptr;
}

bool Folder::thumbnailIsCached() const {
    if (hasCustomThumbnail()) return MediaFile::thumbnailIsCached();
    const_cast<Folder*>(this)->loadFirstMediaSubItems();
    auto first = firstFile();
    return first ? first->thumbnailIsCached() : true;
}

void Folder::setCustomThumbnailImage(const gfx::Image::Ptr& image) {
    if (!thumbnailFileName()) setThumbnailFileName(imageNameBase(thumbnailCacheName()) + "_Thumbnail.jpg");
    MediaFile::setCustomThumbnailImage(image);
}

// --- Sorting
// ---------------------------------------------------------------------------------------------------------

fnd::text::Ordering Folder::sortByName(const Folder& other) const {
    return fnd::text::localizedStandardCompare(title_, other.title_);
}

fnd::text::Ordering Folder::sortByNameReverse(const Folder& other) const {
    return reversed(sortByName(other));
}

fnd::text::Ordering Folder::sortByCount(const Folder& other) const {
    const std::size_t mine = loadedCount(*this), theirs = loadedCount(other);
    if (mine < theirs) return fnd::text::Ordering::Ascending;
    if (mine > theirs) return fnd::text::Ordering::Descending;
    return fnd::text::Ordering::Same;
}

fnd::text::Ordering Folder::sortByCountReverse(const Folder& other) const {
    return reversed(sortByCount(other));
}

// --- Other
// ------------------------------------------------------------------------------------------------------------

std::shared_ptr<MediaFile> Folder::firstFile() const {
    std::lock_guard guard(firstFileLock_);
    return firstFile_;
}

void Folder::setFirstFile(std::shared_ptr<MediaFile> file) {
    std::lock_guard guard(firstFileLock_);
    firstFile_ = std::move(file);
}

std::int32_t Folder::count() const {
    return std::int32_t(loadedCount(*this));
}

std::shared_ptr<File::FileList> Folder::pictures() const {
    auto list = subItems();
    if (list && !list->empty()) return list;
    if (!pictures_.empty()) return std::make_shared<FileList>(pictures_);
    return list ? list : std::make_shared<FileList>();
}

bool Folder::setBackupEnabled(bool enabled) {
    auto store = fileStore();
    if (!store || !store->supportsFullPathForFile()) return false;
    const std::string path = store->fullPathForFile(title_);
    FND_LOG_DEBUG("Folder", "backupEnabled Path %s", path.c_str());
    if (path.empty()) return false;
    if (enabled) {
        fnd::ExtendedAttributes::remove(path, kBackupAttribute);
        return true;
    }
    FND_LOG_DEBUG("Folder", "backupEnabled (%i) attr (%i)", 0, 1);
    const std::uint8_t value = 1;
    return fnd::ExtendedAttributes::set(path, kBackupAttribute, {&value, 1});
}

bool Folder::backupEnabled() {
    auto store = fileStore();
    if (!store || !store->supportsFullPathForFile()) return false;
    const std::string path = store->fullPathForFile(title_);
    FND_LOG_DEBUG("Folder", "isBackupEnabled Path %s", path.c_str());
    auto value = fnd::ExtendedAttributes::get(path, kBackupAttribute);
    if (!value || value->empty()) {
        FND_LOG_DEBUG("Folder", "isBackupEnabled no attr set, assuming backup enabled");
        return true;
    }
    const bool enabled = (*value)[0] == 0;
    FND_LOG_DEBUG("Folder", "isBackupEnabled (%i) attr (%i)", int(enabled), int((*value)[0]));
    return enabled;
}
