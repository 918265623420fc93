// Moves and deletion in the account file system: items between folders and stores (carrying their
// metadata, thumbnails and previews), root folders, and the folder lists that follow.

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/MoveRecord.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <mutex>

// --- Moves and deletion ------------------------------------------------------------------------------------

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
            const std::string parent = fnd::text::stringByDeletingLastPathComponent(toPath);
            if (!parent.empty()) to->createSubFolder(parent);
            // The metadata list lies beside its item (a folder's too; the lists of what the folder
            // holds lie inside it and go along). The app may be stopped anywhere in here: the list
            // is written on the other side before the item moves and removed from this side after,
            // and the move is recorded meanwhile (MoveRecord), so the next start removes the one
            // beside no item and never a list another device is moving in iCloud.
            const std::string fromList = fnd::text::stringByAppendingPathComponent(
                fnd::text::stringByDeletingLastPathComponent(fromPath),
                "." + fnd::text::lastPathComponent(fromPath) + ".plist");
            const std::string toList =
                fnd::text::stringByAppendingPathComponent(parent, "." + fnd::text::lastPathComponent(toPath) + ".plist");
            auto fromListURL = from->urlForFile(fromList);
            auto toListURL = to->urlForFile(toList);
            std::optional<MoveRecord> record;
            bool listAhead = false;
            if (fromListURL && toListURL && from->hasFile(fromList) && from->isFileDownloaded(fromList) &&
                !to->hasFile(toPath)) {
                std::optional<fnd::Data> list;
                from->protectedReadAtPath(fromList, [&] { list = fnd::FileManager::contentsAtPath(fromListURL->path()); });
                if (list) {
                    record.emplace(source->path(), destination->path(), fromListURL->path(), toListURL->path());
                    listAhead = MediaFile::storeAtomically(*to, toList, *list);
                }
            }
            moved = fnd::UbiquityContainer::setUbiquitous(ubiquitous, *source, *destination);
            if (moved && listAhead) {
                from->deleteFile(fromList);
            } else if (moved) {
                if (from->hasFile(fromList) && fromListURL && toListURL && !to->hasFile(toList))
                    fnd::UbiquityContainer::setUbiquitous(ubiquitous, *fromListURL, *toListURL);
            } else if (listAhead && !to->hasFile(toPath)) {
                to->deleteFile(toList);
            }
            // The images follow, and the list is written again with their names: still recorded.
            if (moved) carryImages(from, fromPath, to, toPath);
            record.reset();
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
    if (auto video = std::dynamic_pointer_cast<Video>(moved)) {
        // The movie's SubRip file goes along; one already there under the new name is another's.
        const std::string subtitles = video->subtitleRelativePath();
        const std::string oldSubtitles = fnd::text::stringByDeletingPathExtension(fromPath) + ".srt";
        auto source = from->urlForFile(oldSubtitles);
        auto destination = to->urlForFile(subtitles);
        if (source && destination && from->hasFile(oldSubtitles) && !to->hasFile(subtitles))
            fnd::UbiquityContainer::setUbiquitous(dynamic_cast<CloudFileStore*>(to.get()) != nullptr, *source,
                                                  *destination);
    }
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
    const std::string parent = fnd::text::stringByDeletingLastPathComponent(path);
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
    if (auto folder = std::dynamic_pointer_cast<Folder>(
            findFilename(fnd::text::stringByDeletingLastPathComponent(item->relativePath()), store)))
        folder->deleteFile(item, false);
}
