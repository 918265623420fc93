#include "Classes/Import/URLImportManager.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/Video.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>

URLImportManager::URLImportManager() {
    fnd::NotificationCenter::defaultCenter().addObserver(this, kQNAccountLoginFinishedNotification, nullptr,
                                                         [this](const fnd::Notification&) { importPendingFile(); });
}

URLImportManager::~URLImportManager() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<MediaFile> URLImportManager::importPendingFile() {
    if (!importURL_ || !importURL_->isFileURL()) return nullptr;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem) return nullptr;
    auto folders = fileSystem->localRootFolders();
    if (folders.empty()) return nullptr;
    const auto& folder = folders.front();
    const std::string source = importURL_->path();
    importURL_.reset();
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(source));
    const std::string name = fnd::text::lastPathComponent(source);
    std::shared_ptr<MediaFile> item;
    auto isIn = [&extension](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), extension) != list.end();
    };
    if (isIn(Picture::fileExtensions()))
        item = Picture::importFile(source, false, folder, folder->fileStore(), fileSystem->cacheFileStore(), name);
    else if (isIn(Video::fileExtensions()))
        item = Video::importFile(source, false, folder, folder->fileStore(), fileSystem->cacheFileStore(), name);
    if (item) fileSystem->fileStoreWasChanged(folder->fileStore(), {item->relativePath()});
    return item;
}
