#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>

namespace {

std::mutex currentLock;
std::shared_ptr<QNFileSystem> current;

bool listed(const std::vector<std::string>& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

} // namespace

QNFileSystem::QNFileSystem(std::shared_ptr<FileStoreProtocol> libraryFileStore,
                           std::shared_ptr<FileStoreProtocol> cacheFileStore)
    : libraryFileStore_(std::move(libraryFileStore)), cacheFileStore_(std::move(cacheFileStore)) {}

std::shared_ptr<QNFileSystem> QNFileSystem::currentAccountFileSystem() {
    std::lock_guard guard(currentLock);
    return current;
}

void QNFileSystem::setCurrentAccountFileSystem(std::shared_ptr<QNFileSystem> fileSystem) {
    std::lock_guard guard(currentLock);
    current = std::move(fileSystem);
}

QNFileSystem::FileType QNFileSystem::typeOfFile(std::string_view path) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    if (listed(Picture::fileExtensions(), extension)) return FileTypePhoto;
    if (listed(Video::fileExtensions(), extension)) return FileTypeVideo;
    if (listed(VideoURL::fileExtensions(), extension)) return FileTypeVideoLink;
    if (extension.empty()) {
        if (fnd::text::hasPrefix(fnd::text::lastPathComponent(path), Picture::kImportNamePrefix))
            return FileTypePhoto;
        return FileTypeFolder;
    }
    return FileTypeOther;
}

std::shared_ptr<FileStoreProtocol> QNFileSystem::fileStoreForFilePath(const std::string& path) const {
    for (const auto& store : {libraryFileStore_}) {
        if (!store) continue;
        std::string root = store->unsafeFullPathForFile("");
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        if (root.empty()) continue;
        if (path == root || fnd::text::hasPrefix(path, root + "/")) return store;
    }
    return nullptr;
}

ChangeProcessLock::ChangeProcessLock() : fileSystem_(QNFileSystem::currentAccountFileSystem()) {
    if (fileSystem_) fileSystem_->lockChangeProcess();
}

ChangeProcessLock::~ChangeProcessLock() {
    if (fileSystem_) fileSystem_->unlockChangeProcess();
}
