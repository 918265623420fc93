#include "External/Pellomar/PellomarData/FileCacheManager.h"

#include "External/Pellomar/PellomarData/File.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"

FileCacheManager& FileCacheManager::sharedInstance() {
    static FileCacheManager* manager = new FileCacheManager;
    return *manager;
}

void FileCacheManager::resetForTesting() {
    FileCacheManager& manager = sharedInstance();
    std::lock_guard guard(manager.lock_);
    manager.fileCacheTypeServer_.clear();
    manager.fileCacheTypeLocal_.clear();
}

std::string FileCacheManager::standardised(const std::string& path) {
    std::string clean = fnd::text::stringByStandardizingPath(path);
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

std::string FileCacheManager::folderKey(const std::string& path) {
    return standardised(fnd::text::stringByDeletingLastPathComponent(standardised(path)));
}

std::map<std::string, FileCacheManager::FolderMap>& FileCacheManager::fileCacheForType(int type) {
    FND_ASSERT(type == kTypeServer || type == kTypeLocal, "Unknown type");
    return type == kTypeServer ? fileCacheTypeServer_ : fileCacheTypeLocal_;
}

void FileCacheManager::loadFilesForPath(const std::string& folderPath) {
    if (folderPath.empty()) {
        FND_LOG_WARNING("FileCacheManager", "No path");
        return;
    }
    std::lock_guard guard(lock_);
    fileCacheTypeServer_[standardised(folderPath)] = FolderMap();
}

void FileCacheManager::clearFilesForPath(const std::string& folderPath) {
    std::lock_guard guard(lock_);
    fileCacheTypeServer_.erase(standardised(folderPath));
}

std::shared_ptr<File> FileCacheManager::getFileForPath(const std::string& path, int type) {
    std::lock_guard guard(lock_);
    auto& cache = fileCacheForType(type);
    auto folder = cache.find(folderKey(path));
    if (folder == cache.end()) return nullptr;
    auto record = folder->second.find(path);
    return record == folder->second.end() ? nullptr : record->second;
}

void FileCacheManager::setFile(std::shared_ptr<File> file, const std::string& path, int type) {
    std::lock_guard guard(lock_);
    auto& cache = fileCacheForType(type);
    const std::string key = folderKey(path);
    auto folder = cache.find(key);
    if (folder == cache.end()) {
        FND_LOG_DEBUG("FileCacheManager", "Cannot find cache for %s", key.c_str());
        return;
    }
    folder->second[path] = std::move(file);
}

void FileCacheManager::addOrUpdateFile(const std::shared_ptr<File>& file) {
    if (!file || file->localType() == 1) return;
    const std::string path = file->absolutePath();
    setFile(file, path, file->type());
}

bool FileCacheManager::populateFileData(File& file) {
    if (file.populated()) return true;
    auto record = getFileForPath(file.absolutePath(), file.type());
    if (!record) return false;
    file.setPopulated(true);
    file.setWatched(record->watched());
    if (file.lastPosition() == 0) file.setLastPosition(record->lastPosition());
    file.setDate(record->date());
    if (file.duration() == 0) file.setDuration(record->duration());
    file.setVideoSize(record->videoSize());
    return true;
}
