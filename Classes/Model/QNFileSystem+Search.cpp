// Search of the account file system: items of a store whose names contain a term, made as their kind.

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/StoreBounds.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/Core/StringCategories.h"

#include <typeinfo>

// --- Search ------------------------------------------------------------------------------------------------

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

QNFileSystem::ItemList QNFileSystem::findFiles(const std::string& term, const StorePtr& store,
                                               const std::function<bool()>& cancelled) {
    ItemList results;
    if (store) {
        store->bulkWriteProtectionForBlock([&] {
            for (const auto& path : store->allFilesContainingName(term)) {
                if (cancelled && cancelled()) break;
                if (StringCategories::isHiddenFile(path)) continue;
                if (StoreBounds::leadsOutside(*store, path)) continue;
                auto item = makeItem(path, store);
                if (!item) continue;
                item->loadMetaData();
                results.push_back(std::move(item));
            }
        });
    }
    setSearchResults(results);
    return results;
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
