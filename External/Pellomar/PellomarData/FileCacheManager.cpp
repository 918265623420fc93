#include "External/Pellomar/PellomarData/FileCacheManager.h"

#include "External/Pellomar/PellomarData/PellomarFileServerSide.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/Pellomar/PellomarData/TBDB.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"

#include <algorithm>
#include <string_view>
#include <utility>

// This client's items find it from before main (FileServerSide.h).
[[maybe_unused]] static const bool itemCacheInstallsFileSide = PellomarFileServerSide::install();

FileCacheManager& FileCacheManager::sharedInstance() {
    static FileCacheManager* manager = new FileCacheManager;
    return *manager;
}

void FileCacheManager::resetForTesting() {
    FileCacheManager& manager = sharedInstance();
    std::lock_guard guard(manager.lock_);
    manager.fileCacheTypeServer_.clear();
    manager.fileCacheTypeLocal_.clear();
    manager.lastFolder_ = {};
    manager.db_.reset();
    manager.currentAccount_.reset();
}

std::string FileCacheManager::standardised(const std::string& path) {
    std::string clean = fnd::text::stringByStandardizingPath(path);
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

namespace {

// Whether standardising would leave the path as it is: absolute, no empty, "." or ".." component,
// no trailing "/". Server listings give such paths; checking costs far less than rebuilding them.
bool isStandardAbsolute(std::string_view path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

// Whether `path` names an item directly inside `folder`, a folder key: then that is its folder
// key too, and the work of finding it can be skipped.
bool isDirectlyInside(std::string_view path, std::string_view folder) {
    const std::size_t start = folder == "/" ? 1 : folder.size() + 1;
    if (path.size() <= start || !path.starts_with(folder) || path[start - 1] != '/') return false;
    const std::string_view name = path.substr(start);
    return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// What a listed item takes from its record.
struct Known {
    std::int32_t identifier = 0, watched = 0;
    double lastPosition = 0, duration = 0;
    std::optional<fnd::Date> date;
    fnd::Size videoSize;
};

Known knownOf(const File& record) {
    return {.identifier = record.identifier(),
            .watched = record.watched(),
            .lastPosition = record.lastPosition(),
            .duration = record.duration(),
            .date = record.date(),
            .videoSize = record.videoSize()};
}

// As a File made of the row answers.
Known knownOf(const File::Row& row) {
    return {.identifier = row.identifier,
            .watched = row.watched,
            .lastPosition = row.lastPosition,
            .duration = row.duration,
            .date = fnd::Date::fromUnix(row.date),
            .videoSize = {double(row.width), double(row.height)}};
}

} // namespace

std::string_view FileCacheManager::folderKey(const std::string& path, std::string& made) {
    // Every item looked up pays this: a path already standard keeps everything before its last
    // "/". The parent of a standardised path is standardised already.
    if (isStandardAbsolute(path)) {
        const std::size_t slash = path.rfind('/');
        return std::string_view(path).substr(0, slash == 0 ? 1 : slash);
    }
    made = fnd::text::stringByDeletingLastPathComponent(standardised(path));
    return made;
}

FileCacheManager::Folders& FileCacheManager::cacheForType(int type) {
    FND_ASSERT(type == kTypeServer || type == kTypeLocal, "Unknown type");
    return type == kTypeServer ? fileCacheTypeServer_ : fileCacheTypeLocal_;
}

FileCacheManager::Records* FileCacheManager::cachedFolder(const std::string& path, int type) {
    auto& cache = cacheForType(type);
    if (lastFolder_.cache == &cache && isDirectlyInside(path, lastFolder_.key)) return lastFolder_.records;
    std::string made;
    auto folder = cache.find(folderKey(path, made));
    if (folder == cache.end()) return nullptr;
    lastFolder_ = {&cache, folder->first, &folder->second};
    return &folder->second;
}

const std::shared_ptr<File>& FileCacheManager::fileOf(const std::string& path, Record& record) {
    if (!record.file) {
        record.row.path = path;
        record.file = std::make_shared<File>(std::exchange(record.row, {}));
    }
    return record.file;
}

FileCacheManager::FolderCache FileCacheManager::fileCacheForType(int type) {
    std::lock_guard guard(lock_);
    FolderCache maps;
    for (auto& [folder, records] : cacheForType(type)) {
        FolderMap& files = maps[folder];
        for (auto& [path, record] : records)
            files.emplace(path, fileOf(path, record));
    }
    return maps;
}

void FileCacheManager::loadDatabaseForAccount(const std::shared_ptr<TBAccount>& account) {
    if (!account) return;
    std::lock_guard guard(lock_);
    if (db_ && currentAccount_.lock() == account) return;
    if (db_) {
        db_->close();
        db_.reset();
    }
    auto db = std::make_shared<TBDB>(account->fullDatabasePath());
    db->open();
    db_ = std::move(db);
    currentAccount_ = account;
}

std::shared_ptr<TBDB> FileCacheManager::db() {
    std::lock_guard guard(lock_);
    return db_;
}

void FileCacheManager::loadFilesForPath(const std::string& folderPath) {
    if (folderPath.empty()) {
        FND_LOG_WARNING("FileCacheManager", "No path ?");
        return;
    }
    const std::string key = standardised(folderPath);
    std::lock_guard guard(lock_);
    Records records;
    if (db_) {
        db_->rowsForParentPath(key, kTypeServer, [&](File::Row&& row) {
            // A later row of the same path takes the place of an earlier one.
            Record& record = records[std::exchange(row.path, std::nullopt).value_or("/")];
            record.row = std::move(row);
        });
    }
    lastFolder_ = {};
    fileCacheTypeServer_[key] = std::move(records);
}

void FileCacheManager::clearFilesForPath(const std::string& folderPath) {
    std::lock_guard guard(lock_);
    lastFolder_ = {};
    fileCacheTypeServer_.erase(standardised(folderPath));
}

std::shared_ptr<File> FileCacheManager::getFileForPath(const std::string& path, int type) {
    std::lock_guard guard(lock_);
    Records* folder = cachedFolder(path, type);
    if (!folder) return db_ ? db_->getFileForPath(path, type) : nullptr;
    auto record = folder->find(path);
    return record == folder->end() ? nullptr : fileOf(path, record->second);
}

void FileCacheManager::setFile(std::shared_ptr<File> file, const std::string& path, int type) {
    std::lock_guard guard(lock_);
    auto& cache = cacheForType(type);
    std::string made;
    const std::string_view key = folderKey(path, made);
    auto folder = cache.find(key);
    if (folder == cache.end()) {
        FND_LOG_DEBUG("FileCacheManager", "Cannot find cache for %s", std::string(key).c_str());
        return;
    }
    folder->second.insert_or_assign(path, Record{{}, std::move(file)});
}

void FileCacheManager::addOrUpdateFile(const std::shared_ptr<File>& file) {
    if (!file || file->localType() == 1) return;
    const std::string path = file->absolutePath();
    std::lock_guard guard(lock_);
    if (db_) {
        if (auto record = getFileForPath(path, file->type())) {
            // A listed item carries no row id of its own; it becomes the folder's record below,
            // and a play added to the history later must name the row.
            if (file->identifier() <= 0) file->setIdentifier(record->identifier());
            db_->updateFile(*file);
        } else {
            db_->addFile(*file);
        }
    }
    setFile(file, path, file->type());
}

bool FileCacheManager::populateFileData(File& file) {
    if (file.populated()) return true;
    const std::string path = file.absolutePath();
    const int type = file.type();
    Known known;
    {
        std::lock_guard guard(lock_);
        if (Records* folder = cachedFolder(path, type)) {
            auto found = folder->find(path);
            if (found == folder->end()) return false;
            const Record& record = found->second;
            known = record.file ? knownOf(*record.file) : knownOf(record.row);
        } else {
            auto record = db_ ? db_->getFileForPath(path, type) : nullptr;
            if (!record) return false;
            known = knownOf(*record);
        }
    }
    file.setPopulated(true);
    if (file.identifier() <= 0) file.setIdentifier(known.identifier); // the row it was filled from
    file.setWatched(known.watched);
    if (file.lastPosition() == 0) file.setLastPosition(known.lastPosition);
    file.setDate(known.date);
    if (file.duration() == 0) file.setDuration(known.duration);
    file.setVideoSize(known.videoSize);
    return true;
}

void FileCacheManager::addToHistory(const std::shared_ptr<File>& file) {
    if (!file || file->localType() == 1) return;
    std::lock_guard guard(lock_);
    if (!db_) return;
    auto record = getFileForPath(file->absolutePath(), file->type());
    if (!record) {
        db_->addFile(*file);
        record = file;
    }
    db_->clearFileFromHistory(*record);
    db_->addFileToHistory(*record);
}

void FileCacheManager::clearFileFromHistory(const File& file) {
    std::lock_guard guard(lock_);
    if (db_) db_->clearFileFromHistory(file);
}

void FileCacheManager::clearAllFilesFromHistory() {
    std::lock_guard guard(lock_);
    if (db_) db_->clearHistory();
}

FileCacheManager::FileList FileCacheManager::history() {
    std::lock_guard guard(lock_);
    return db_ ? db_->history() : FileList();
}

void FileCacheManager::clearFile(const File& file) {
    std::lock_guard guard(lock_);
    if (db_) db_->clearFile(file);
}

bool FileCacheManager::localFileExists(const File& file) {
    std::lock_guard guard(lock_);
    return db_ && db_->getFileForPath(file.absolutePath(), kTypeLocal) != nullptr;
}

FileCacheManager::FileList FileCacheManager::filesForType(int type, bool includeDocumentsDir) {
    FileList files;
    if (includeDocumentsDir && type == kTypeLocal) {
        const std::string folder = fnd::Sandbox::documentsDirectory();
        const auto& extensions = File::fileExtensions();
        for (const auto& name : fnd::FileManager::contentsOfDirectory(folder).value_or(std::vector<std::string>())) {
            const std::string extension = fnd::text::pathExtension(name);
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
            const std::string path = fnd::format("%@/%@", folder, name);
            auto file = std::make_shared<File>();
            file->setFilename(name);
            file->setName(name);
            file->setAbsolutePath(path);
            file->setLocalPath(path);
            file->setLocalType(1);
            file->setType(1);
            if (auto attributes = fnd::FileManager::attributesOfItem(path)) {
                file->setDate(attributes->creationDate);
                file->setTotalBytes(attributes->size);
            }
            files.push_back(std::move(file));
        }
    }
    std::lock_guard guard(lock_);
    if (db_) {
        auto stored = db_->filesForType(type);
        files.insert(files.end(), std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    }
    return files;
}
