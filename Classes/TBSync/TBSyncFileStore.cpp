#include "Classes/TBSync/TBSyncFileStore.h"

#include "Classes/TBSync/TBSyncUpload.h"
#include "Classes/TBSync/TBSyncUserSettingsResponse.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/StorePath.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/MediaItems/PictureExtensions.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <iostream>

#include <sys/stat.h>

FND_DEFINE_CLASS(TBSyncFileStore, "TBSyncFileStore", fnd::Object, c) {
    c.decoder();
}

namespace {

constexpr const char* kSyncFileStoreLogComponent = "TBSyncFileStore";

// A user id from the service names a folder under "TBSync/": only a plain name may, or an empty
// id would make "TBSync/" itself the mirror and ".." the Library folder.
bool isSafeComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool isVideoPath(const std::string& path) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    const auto& videos = File::fileExtensions();
    return std::find(videos.begin(), videos.end(), extension) != videos.end();
}

void createParentOf(const std::string& full) {
    fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(full), true);
}

// Existence only: the item's full attributes would also read its stored creation date.
bool itemExists(const std::string& full) {
    struct stat info;
    return ::lstat(full.c_str(), &info) == 0;
}

std::atomic<std::int64_t> syncStoreSettlingNanoseconds{1'000'000'000};

std::int64_t syncStoreNanoseconds(const struct timespec& time) {
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

// What was read of one item's attributes while it was the file (device, inode) with this change
// time; keys the item lacks are kept as nullopt, so a missing attribute is not asked for again.
// The names it carries are read once, when a question needs only whether it carries one: that
// list answers every such question, and spares reading attributes it does not carry.
struct TBSyncFileStore::AttributeSnapshot {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t changed = 0;
    std::vector<std::pair<std::string, std::optional<fnd::Value>>> values;
    std::optional<std::vector<std::string>> names;

    // Whether the item carries `key`, when its names have been read.
    std::optional<bool> lists(const std::string& key) const {
        if (!names) return std::nullopt;
        return std::find(names->begin(), names->end(), key) != names->end();
    }

    bool describes(const struct stat& info) const {
        return info.st_dev == device && info.st_ino == inode && syncStoreNanoseconds(info.st_ctim) == changed;
    }
};

void TBSyncFileStore::setAttributeReuseSettlingForTesting(double seconds) {
    syncStoreSettlingNanoseconds = std::int64_t(seconds * 1e9);
}

TBSyncFileStore::TBSyncFileStore(std::string accountID) : accountID_(std::move(accountID)) {}

TBSyncFileStore::TBSyncFileStore(fnd::Coder& coder) : accountID_(coder.decodeText("accountID")) {}

void TBSyncFileStore::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(accountID_, "accountID");
}

std::optional<std::string> TBSyncFileStore::directory() const {
    std::lock_guard guard(lock_);
    return directory_;
}

std::optional<std::string> TBSyncFileStore::fsPath() const { return rootPath(); }

std::optional<std::string> TBSyncFileStore::rootPath() const {
    std::lock_guard guard(lock_);
    return fsPath_;
}

std::optional<std::string> TBSyncFileStore::lastAddFileErrorMessage() const {
    std::lock_guard guard(lock_);
    return lastAddFileErrorMessage_;
}

void TBSyncFileStore::clearLastAddFileErrorMessage() { setLastAddFileErrorMessage(std::nullopt); }

void TBSyncFileStore::setLastAddFileErrorMessage(std::optional<std::string> message) {
    std::lock_guard guard(lock_);
    lastAddFileErrorMessage_ = std::move(message);
}

std::shared_ptr<TBSyncManager> TBSyncFileStore::syncManager() {
    std::lock_guard guard(lock_);
    // One engine serves the process: the store of the account connected last.
    if (!syncManager_) syncManager_ = TBSyncManager::sharedPointer();
    return syncManager_;
}

bool TBSyncFileStore::isRegistered() { return syncManager()->registrationStatus() == TBSyncManager::StatusRegistered; }

// --- Paths -------------------------------------------------------------------------------------------------

std::string TBSyncFileStore::absolute(const std::string& path) const {
    const auto root = rootPath();
    if (!root) return {};
    // The mirror root itself is addressed as "/".
    if (path == "/" || path.empty()) return *root;
    return StorePath::absolutePath(*root, path);
}

std::string TBSyncFileStore::absoluteForWriting(const std::string& path) const {
    const auto root = rootPath();
    if (!root) return {};
    if (path == "/" || path.empty()) return *root;
    return StorePath::absolutePathForWriting(*root, path);
}

bool TBSyncFileStore::isFileRootFolder(const std::string& path) {
    return !path.empty() && path.find('/') == std::string::npos && !StringCategories::isHiddenFile(path) &&
           fnd::text::pathExtension(path).empty();
}

// --- Files on their way in ----------------------------------------------------------------------------

std::string TBSyncFileStore::stagingPathFor(const std::string& full, const char* suffix) {
    return fnd::text::stringByDeletingLastPathComponent(full) + "/." + fnd::text::lastPathComponent(full) + "." +
           fnd::makeUUIDString() + suffix;
}

bool TBSyncFileStore::isStagingName(const std::string& name) {
    if (name.empty() || name.front() != '.') return false;
    for (const char* suffix : {kAddingSuffix, kDownloadSuffix, kPartialDownloadSuffix})
        if (name.ends_with(suffix)) return true;
    return false;
}

void TBSyncFileStore::removeStagingFiles(const std::string& root) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto walk = std::filesystem::recursive_directory_iterator(root, error);
         !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        if (walk->is_symlink(error)) continue;
        if (isStagingName(walk->path().filename().string()) && walk->is_regular_file(error)) found.push_back(walk->path());
    }
    for (const auto& path : found) std::filesystem::remove(path, error);
}

// --- Connecting ----------------------------------------------------------------------------------------

std::string TBSyncFileStore::saveFile() {
    return fnd::Sandbox::applicationLibraryDirectory() + "/" + kSyncFolder + "/" + TBSyncManager::kAccountsFile;
}

namespace {

// Every account's store shares the one map file: each change reads the file afresh and writes it
// back under this lock, so one store's stale copy never drops another account's entry.
std::mutex& accountMapLock() {
    static std::mutex lock;
    return lock;
}

fnd::Dictionary readAccountMap(const std::string& file) {
    fnd::Dictionary entries;
    if (auto root = fnd::Coder::unarchiveFile(file, {})) {
        if (const auto* archived = root->dictionary()) {
            for (const auto& [account, mail] : *archived)
                if (mail.scalar() && mail.scalar()->isString()) entries[account] = *mail.scalar();
        }
    }
    return entries;
}

} // namespace

std::optional<std::string> TBSyncFileStore::savedEmail() const {
    std::lock_guard map(accountMapLock());
    const auto entries = readAccountMap(saveFile());
    auto found = entries.find(accountID_);
    if (found == entries.end()) return std::nullopt;
    return found->second.stringValue();
}

void TBSyncFileStore::load() {
    const auto mail = savedEmail();
    auto engine = syncManager();
    engine->setEmail(mail);
    engine->checkRegistrationStatus();
}

void TBSyncFileStore::save() {
    auto engine = syncManager();
    const auto mail = engine->email();
    const std::string file = saveFile();
    std::lock_guard map(accountMapLock());
    auto entries = readAccountMap(file);
    if (mail)
        entries[accountID_] = fnd::Value(*mail);
    else
        entries.erase(accountID_);
    fnd::ArchiveValue::Dictionary archived;
    for (const auto& [account, value] : entries) archived[account] = fnd::ArchiveValue(value);
    fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(file), true);
    if (!fnd::Coder::archiveRootObject(fnd::ArchiveValue(std::move(archived)), file))
        FND_LOG_ERROR(kSyncFileStoreLogComponent, "the account map could not be written");
}

void TBSyncFileStore::connect() {
    connected_ = true;
    auto engine = syncManager();
    engine->setDelegate(sharedSelf<TBSyncFileStore>());
    // The engine may still hold the registration of the account that was logged in before: its
    // mirror must not show here. Drop it and let the check of this account's e-mail report afresh
    // from status 0, which connects this account's own mirror.
    const std::optional<std::string> mine = savedEmail();
    if (engine->email() != mine) {
        disconnectRootDirectory();
        engine->setEmail(mine);
        engine->updateRegistrationStatusWithNotification(TBSyncManager::StatusNotChecked);
    }
    load();
    connectToRootDirectory();
}

void TBSyncFileStore::disconnect() {
    connected_ = false;
}

void TBSyncFileStore::createRootDirectory() {
    const auto root = rootPath();
    if (!root || itemExists(*root)) return;
    if (!fnd::FileManager::createDirectory(*root, true)) std::cerr << "Warning: error touching root directory!\n";
}

void TBSyncFileStore::connectToRootDirectory() {
    auto engine = syncManager();
    const std::int32_t status = engine->registrationStatus();
    if (status != TBSyncManager::StatusRegistered && status != TBSyncManager::StatusJustCompleted) return;
    const auto registration = engine->currentRegistration();
    const std::string udid = registration ? registration->userUDID() : std::string();
    if (!TBSyncManager::isUsableUserID(udid)) {
        FND_LOG_ERROR(kSyncFileStoreLogComponent, "the registration's user id is no usable name; the mirror stays as it is");
        return;
    }
    bool switched = false;
    std::string root;
    {
        std::lock_guard guard(lock_);
        if (directory_ != udid) {
            directory_ = udid;
            fsPath_ = fnd::Sandbox::applicationLibraryDirectory() + "/" + kSyncFolder + "/" + udid;
            root = *fsPath_;
            switched = true;
        }
    }
    if (switched) {
        createRootDirectory();
        // Copies and downloads of a process that ended on their way are of no use to anyone.
        removeStagingFiles(root);
        engine->setBaseDirectory(root);
    }
    std::weak_ptr<TBSyncFileStore> weak = sharedSelf<TBSyncFileStore>();
    fnd::performOnMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->storeDelegate()) d->tbsyncFileStoreWasReloaded(*self);
    });
}

void TBSyncFileStore::disconnectRootDirectory() {
    {
        std::lock_guard guard(lock_);
        fsPath_.reset();
        directory_.reset();
    }
    // Setting the base directory also makes the upload queue: an engine without one needs neither.
    auto engine = syncManager();
    if (engine->baseDirectory()) engine->setBaseDirectory(std::nullopt);
    if (auto d = storeDelegate()) d->tbsyncFileStoreWasReloaded(*this);
}

void TBSyncFileStore::unregister() {
    auto engine = syncManager();
    // The service hears of it first, while the session is still the device's: registering again
    // then needs a confirmation like the first time.
    engine->unregisterThisDevice();
    engine->setEmail(std::nullopt);
    engine->checkRegistrationStatus();
    // Only a mirror strictly below "TBSync/" goes: never the folder of the logs and the account map.
    if (const auto root = rootPath()) {
        const std::string syncFolder = fnd::Sandbox::applicationLibraryDirectory() + "/" + kSyncFolder;
        if (fnd::text::stringByDeletingLastPathComponent(*root) == syncFolder &&
            isSafeComponent(fnd::text::lastPathComponent(*root)))
            fnd::FileManager::removeItem(*root);
    }
    disconnectRootDirectory();
    save();
    fnd::NotificationCenter::defaultCenter().post(kTBSyncRegistrationStatusUpdated, this);
}

// --- Protection ----------------------------------------------------------------------------------------

void TBSyncFileStore::bulkWriteProtectionForBlock(const Block& block) {
    // All the changes of the block go to the service as one transaction.
    auto engine = syncManager();
    engine->beginFolderTransactions();
    if (block) block();
    engine->endFolderTransactions();
}

void TBSyncFileStore::protectedReadAtPath(const std::string&, const Block& block) {
    if (block) block();
}

void TBSyncFileStore::protectedWriteAtPath(const std::string&, const Block& block) {
    if (block) block();
}

// --- Items ----------------------------------------------------------------------------------------------

std::string TBSyncFileStore::unsafeFullPathForFile(const std::string& path) { return absolute(path); }

std::uint64_t TBSyncFileStore::fileSize(const std::string& path) {
    const std::string full = absolute(path);
    if (full.empty()) return 0;
    auto attributes = fnd::FileManager::attributesOfItem(full);
    return attributes ? attributes->size : 0;
}

std::optional<fnd::Date> TBSyncFileStore::fileDate(const std::string& path, std::int32_t kind) {
    const std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    auto attributes = fnd::FileManager::attributesOfItem(full);
    if (!attributes) return std::nullopt;
    return kind == kCreationDate ? attributes->creationDate : attributes->modificationDate;
}

void TBSyncFileStore::setDate(fnd::Date date, const std::string& path, std::int32_t kind) {
    const std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    if (kind == kCreationDate)
        fnd::FileManager::setCreationDate(full, date);
    else
        fnd::FileManager::setModificationDate(full, date);
}

void TBSyncFileStore::createSubFolder(const std::string& path) {
    const std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    const bool existed = itemExists(full);
    fnd::FileManager::createDirectory(full, true);
    // Screens pass existing folders through here too; only a new root folder is news to the engine.
    if (!existed && isFileRootFolder(path) && fnd::FileManager::isDirectory(full)) syncManager()->folderCreated(path);
}

bool TBSyncFileStore::hasFile(const std::string& path) {
    const std::string full = absolute(path);
    return !full.empty() && itemExists(full);
}

bool TBSyncFileStore::isDirectory(const std::string& path) {
    const std::string full = absolute(path);
    return !full.empty() && fnd::FileManager::isDirectory(full);
}

bool TBSyncFileStore::isSymlink(const std::string& path) {
    const std::string full = absolute(path);
    if (full.empty()) return false;
    auto attributes = fnd::FileManager::attributesOfItem(full);
    return attributes && attributes->type == fnd::FileType::SymbolicLink;
}

std::optional<std::vector<std::string>> TBSyncFileStore::allFiles() {
    const auto root = rootPath();
    if (!root) return std::vector<std::string>{};
    return fnd::FileManager::contentsOfDirectory(*root);
}

std::optional<std::vector<std::string>> TBSyncFileStore::allFilesInSubFolder(const std::string& path) {
    const std::string full = absolute(path);
    if (full.empty()) return std::vector<std::string>{};
    auto names = fnd::FileManager::contentsOfDirectory(full);
    if (names) std::erase_if(*names, [](const std::string& name) { return isStagingName(name); });
    return names;
}

std::optional<std::vector<fnd::URL>> TBSyncFileStore::allFilesInSubFolderOptions(const std::string& path,
                                                                                unsigned options) {
    const std::string full = absolute(path);
    if (full.empty()) return std::vector<fnd::URL>{};
    auto urls = fnd::FileManager::contentsOfDirectoryURLs(full, options);
    if (urls)
        std::erase_if(*urls, [](const fnd::URL& url) { return isStagingName(fnd::text::lastPathComponent(url.path())); });
    return urls;
}

std::vector<std::string> TBSyncFileStore::allFilesContainingName(const std::string& name) {
    std::vector<std::string> found;
    const auto root = rootPath();
    if (!root) return found;
    auto walk = fnd::FileManager::enumerator(*root);
    if (!walk) return found;
    const std::string wanted = fnd::text::lowercaseString(name);
    while (auto relative = walk->next()) {
        if (isStagingName(fnd::text::lastPathComponent(*relative))) continue;
        if (fnd::text::lowercaseString(fnd::text::lastPathComponent(*relative)).find(wanted) != std::string::npos)
            found.push_back(std::move(*relative));
    }
    return found;
}

bool TBSyncFileStore::containsActualFiles() {
    const auto root = rootPath();
    if (!root) return false;
    auto walk = fnd::FileManager::enumerator(*root);
    if (!walk) return false;
    while (walk->next())
        if (walk->entryType() != fnd::FileType::Directory) return true;
    return false;
}

std::optional<fnd::URL> TBSyncFileStore::urlForFile(const std::string& path) {
    const std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::URL::fileURLWithPath(full);
}

std::optional<fnd::Data> TBSyncFileStore::getFile(const std::string& path) {
    const std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::FileManager::contentsAtPath(full);
}

bool TBSyncFileStore::isEqualToFileStore(const FileStoreProtocol* other) {
    if (other == this) return true;
    auto* sync = dynamic_cast<const TBSyncFileStore*>(other);
    if (!sync) return false;
    const auto mine = std::pair(directory(), rootPath());
    const auto theirs = std::pair(sync->directory(), sync->rootPath());
    // Unset values are no texts and never equal, as on the platform.
    return mine.first && mine.second && mine == theirs;
}

// --- Changes ----------------------------------------------------------------------------------------------

bool TBSyncFileStore::canAddFile(const std::string& path) {
    std::string reason;
    if (!syncManager()->folderCanAddFile(path, &reason)) {
        setLastAddFileErrorMessage(reason.empty() ? std::string(kUnknownAddErrorMessage) : reason);
        return false;
    }
    setLastAddFileErrorMessage(std::nullopt);
    return true;
}

bool TBSyncFileStore::addFile(const std::string& path, std::uint64_t incomingSize,
                              const std::function<bool(const std::string&)>& add, const Completion& done,
                              const std::function<void(const std::string&)>& undo) {
    // Nothing is written before the add is admitted; a refusal leaves the source alone.
    if (!canAddFile(path)) return false;
    if (incomingSize > kMaximumFileSize) {
        setLastAddFileErrorMessage(std::string(kFileTooLargeMessage));
        return false;
    }
    const std::string full = absoluteForWriting(path);
    bool added = false;
    const bool isVideo = isVideoPath(path);
    // The engine's recovery of adds a killed process left leaves this one alone until it is told.
    auto engine = syncManager();
    engine->localAddBegins(path);
    if (!full.empty() && !itemExists(full)) {
        createParentOf(full);
        // The bytes arrive under a hidden name and the file takes its place whole, marked as an
        // add the engine has yet to log: a process killed meanwhile leaves either nothing (the
        // hidden copy goes at the next start) or a complete file the next start adds.
        const std::string staged = stagingPathFor(full, kAddingSuffix);
        if (add(staged)) {
            const auto mark = fnd::Value(isVideo ? TBSyncManager::kAddPendingVideo : TBSyncManager::kAddPendingPhoto);
            fnd::ExtendedAttributes::set(staged, TBSyncManager::kAddPendingAttribute,
                                         mark.toPlistData(fnd::Value::Format::Binary), fnd::ExtendedAttributes::NoFollow);
            added = fnd::FileManager::moveItem(staged, full);
            if (!added) {
                if (undo)
                    undo(staged);
                else
                    fnd::FileManager::removeItem(staged);
            }
        }
    }
    if (done) done(added);
    if (added) engine->folderAddedFile(path, isVideo);
    engine->localAddEnded(path);
    return added;
}

bool TBSyncFileStore::copyFullPath(const std::string& source, const std::string& path, const Completion& done) {
    const std::uint64_t size = fnd::FileManager::sizeOfItem(source).value_or(0);
    return addFile(path, size, [&](const std::string& full) { return fnd::FileManager::copyItem(source, full); }, done);
}

bool TBSyncFileStore::moveFullPath(const std::string& source, const std::string& path, const Completion& done) {
    const std::uint64_t size = fnd::FileManager::sizeOfItem(source).value_or(0);
    return addFile(
        path, size, [&](const std::string& full) { return fnd::FileManager::moveItem(source, full); }, done,
        [&](const std::string& staged) { fnd::FileManager::moveItem(staged, source); });
}

bool TBSyncFileStore::storeFile(const std::string& path, const fnd::Data& data) {
    return addFile(path, data.size(),
                   [&](const std::string& full) { return fnd::FileManager::writeData(full, data, false); }, nullptr);
}

bool TBSyncFileStore::deleteFile(const std::string& path) {
    const std::string full = absolute(path);
    if (full.empty()) return false;
    // The engine reads the item's identity from its attributes, so it hears of the delete first.
    if (fnd::text::pathExtension(fnd::text::lastPathComponent(path)) != "plist") {
        if (isFileRootFolder(path))
            syncManager()->folderDeleted(path);
        else
            syncManager()->folderDeletedFile(path);
    }
    fnd::FileManager::removeItem(full);
    return !itemExists(full);
}

bool TBSyncFileStore::moveFile(const std::string& from, const std::string& to) {
    const std::string source = absolute(from);
    const std::string destination = absoluteForWriting(to);
    if (source.empty() || destination.empty()) return false;
    // A move that cannot happen must not reach the service as a rename.
    if (!itemExists(source) || itemExists(destination)) return false;
    if (fnd::text::lastPathComponent(from) != fnd::text::lastPathComponent(to)) {
        if (isFileRootFolder(from) && isFileRootFolder(to))
            syncManager()->folderRenamed(from, to);
        else
            syncManager()->folderRenamedFile(from, to);
    }
    createParentOf(destination);
    return fnd::FileManager::moveItem(source, destination);
}

bool TBSyncFileStore::symlinkFullPath(const std::string& target, const std::string& path) {
    const std::string link = absolute(path);
    if (link.empty()) return false;
    createParentOf(link);
    return fnd::FileManager::createSymbolicLink(link, target);
}

void TBSyncFileStore::fileUpdatedThumbnail(const std::string& path, const std::string& thumbnailPath) {
    syncManager()->folderUpdatedThumbnail(thumbnailPath, path);
}

void TBSyncFileStore::fileUpdatedPreview(const std::string& path, const std::string& previewPath) {
    syncManager()->folderUpdatedPreview(previewPath, path);
}

void TBSyncFileStore::beginDeletingRootFolder(const std::string& path) { syncManager()->setDeletingRootFolder(path); }

void TBSyncFileStore::endDeletingRootFolder() { syncManager()->setDeletingRootFolder(std::nullopt); }

// --- Extended attributes ------------------------------------------------------------------------------------

TBSyncFileStore::ItemLook TBSyncFileStore::lookAt(const std::string& path) {
    ItemLook item;
    item.full = absolute(path);
    if (item.full.empty()) return item;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t lookedAt = syncStoreNanoseconds(now);
    struct stat info;
    // Whatever is not there has no attributes to read.
    if (::lstat(item.full.c_str(), &info) != 0) return item;
    item.exists = true;
    if (S_ISLNK(info.st_mode)) {
        item.directory = fnd::FileManager::isDirectory(item.full);
        return item;
    }
    item.directory = S_ISDIR(info.st_mode);
    std::lock_guard guard(attributeSnapshotLock_);
    const auto found = attributeSnapshots_.find(item.full);
    if (found != attributeSnapshots_.end()) {
        if (found->second->describes(info)) {
            item.snapshot = found->second;
            return item;
        }
        attributeSnapshots_.erase(found);
    }
    // An item changed moments ago could change again without its change time moving.
    if (syncStoreNanoseconds(info.st_ctim) + syncStoreSettlingNanoseconds.load() >= lookedAt) return item;
    auto snapshot = std::make_shared<AttributeSnapshot>();
    snapshot->device = info.st_dev;
    snapshot->inode = info.st_ino;
    snapshot->changed = syncStoreNanoseconds(info.st_ctim);
    if (attributeSnapshots_.size() >= kMaximumAttributeSnapshots) attributeSnapshots_.clear();
    attributeSnapshots_.emplace(item.full, snapshot);
    item.snapshot = std::move(snapshot);
    return item;
}

std::optional<fnd::Value> TBSyncFileStore::attributeOf(const ItemLook& item, const std::string& key) {
    if (!item.exists) return std::nullopt;
    if (item.snapshot) {
        std::lock_guard guard(attributeSnapshotLock_);
        for (const auto& [name, value] : item.snapshot->values)
            if (name == key) return value;
        if (item.snapshot->lists(key) == false) return std::nullopt;
    }
    std::optional<fnd::Value> value;
    if (auto bytes = fnd::ExtendedAttributes::get(item.full, key, fnd::ExtendedAttributes::NoFollow))
        value = fnd::Value::fromPlistData(*bytes);
    if (item.snapshot) {
        std::lock_guard guard(attributeSnapshotLock_);
        item.snapshot->values.emplace_back(key, value);
    }
    return value;
}

bool TBSyncFileStore::carries(const ItemLook& item, const std::string& key) {
    if (!item.exists) return false;
    if (!item.snapshot)
        return fnd::ExtendedAttributes::get(item.full, key, fnd::ExtendedAttributes::NoFollow).has_value();
    {
        std::lock_guard guard(attributeSnapshotLock_);
        if (const auto listed = item.snapshot->lists(key)) return *listed;
    }
    auto names = fnd::ExtendedAttributes::listNames(item.full, fnd::ExtendedAttributes::NoFollow);
    if (!names)
        return fnd::ExtendedAttributes::get(item.full, key, fnd::ExtendedAttributes::NoFollow).has_value();
    const bool listed = std::find(names->begin(), names->end(), key) != names->end();
    std::lock_guard guard(attributeSnapshotLock_);
    if (!item.snapshot->names) item.snapshot->names = std::move(names);
    return listed;
}

void TBSyncFileStore::forgetAttributeSnapshot(const std::string& full) {
    std::lock_guard guard(attributeSnapshotLock_);
    attributeSnapshots_.erase(full);
}

std::optional<fnd::Value> TBSyncFileStore::getExtendedAttribute(const std::string& path, const std::string& key) {
    FND_ASSERT(!key.empty(), "Key is nil");
    return attributeOf(lookAt(path), key);
}

void TBSyncFileStore::setExtendedAttribute(const std::string& path, const fnd::Value& value, const std::string& key) {
    FND_ASSERT(!key.empty(), "Key is nil");
    const std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    const fnd::Data bytes = value.toPlistData(fnd::Value::Format::Binary);
    if (bytes.empty()) return;
    forgetAttributeSnapshot(full);
    fnd::ExtendedAttributes::set(full, key, bytes, fnd::ExtendedAttributes::NoFollow);
}

void TBSyncFileStore::removeExtendedAttribute(const std::string& path, const std::string& key) {
    FND_ASSERT(!key.empty(), "Key is nil");
    const std::string full = absoluteForWriting(path);
    FND_ASSERT(!full.empty() && itemExists(full), path + " file not found");
    forgetAttributeSnapshot(full);
    fnd::ExtendedAttributes::remove(full, key, fnd::ExtendedAttributes::NoFollow);
}

bool TBSyncFileStore::hasExtendedAttribute(const std::string& path, const std::string& key) {
    FND_ASSERT(!key.empty(), "Key is nil");
    return carries(lookAt(path), key);
}

void TBSyncFileStore::setExtendedAttributes(const std::string& path, const fnd::Dictionary& attributes) {
    for (const auto& [key, value] : attributes) setExtendedAttribute(path, value, key);
}

fnd::Dictionary TBSyncFileStore::extendedAttributes(const std::string& path) {
    fnd::Dictionary all;
    const ItemLook item = lookAt(path);
    if (!item.exists) return all;
    const auto names = fnd::ExtendedAttributes::listNames(item.full, fnd::ExtendedAttributes::NoFollow);
    if (!names) return all;
    for (const std::string& name : *names) {
        // Only the store's own property-list values; the platform's creation date is raw bytes.
        if (auto value = attributeOf(item, name)) all[name] = std::move(*value);
    }
    return all;
}

std::optional<std::string> TBSyncFileStore::textAttribute(const std::string& path, const std::string& key) {
    auto value = getExtendedAttribute(path, key);
    if (!value || !value->isString()) return std::nullopt;
    return value->stringValue();
}

std::optional<bool> TBSyncFileStore::boolAttribute(const std::string& path, const std::string& key) {
    auto value = getExtendedAttribute(path, key);
    if (!value || !value->isNumber()) return std::nullopt;
    return value->boolValue();
}

// --- Usage ---------------------------------------------------------------------------------------------------

std::shared_ptr<FileStoreQuotaProtocol> TBSyncFileStore::quota() {
    auto engine = syncManager();
    std::lock_guard guard(lock_);
    if (!quota_) quota_ = std::make_shared<TBSyncFileStoreQuota>(engine, engine->quota());
    return quota_;
}

std::shared_ptr<TBSyncFileStoreQuota> TBSyncFileStore::syncQuota() {
    std::lock_guard guard(lock_);
    return std::dynamic_pointer_cast<TBSyncFileStoreQuota>(quota_);
}

void TBSyncFileStore::setQuota(std::shared_ptr<FileStoreQuotaProtocol> quota) {
    std::lock_guard guard(lock_);
    quota_ = std::move(quota);
}

void TBSyncFileStore::removeQuota() { setQuota(nullptr); }

// --- The engine's delegate ------------------------------------------------------------------------------------

void TBSyncFileStore::tbsyncManagerRegistrationStatusUpdated(std::int32_t) {
    connectToRootDirectory();
    save();
    std::weak_ptr<TBSyncFileStore> weak = sharedSelf<TBSyncFileStore>();
    fnd::performOnMainThread([weak] {
        if (auto self = weak.lock()) fnd::NotificationCenter::defaultCenter().post(kTBSyncRegistrationStatusUpdated, self.get());
    });
}

void TBSyncFileStore::tbsyncManagerWasChanged(TBSyncManager&, const std::vector<std::string>& changes) {
    auto d = storeDelegate();
    if (!d) return;
    if (std::find(changes.begin(), changes.end(), "/") != changes.end())
        d->tbsyncFileStoreWasReloaded(*this);
    else
        d->tbsyncFileStoreWasChanged(*this, changes);
}

void TBSyncFileStore::tbsyncManagerThumbnailUpdatedForPath(const std::string& path) {
    if (auto d = storeDelegate()) d->tbsyncFileStoreThumbnailUpdated(path);
}

void TBSyncFileStore::tbsyncManagerPreviewUpdatedForPath(const std::string& path) {
    if (auto d = storeDelegate()) d->tbsyncFileStorePreviewUpdated(path);
}

bool TBSyncFileStore::tbsyncManagerShouldUploadPreview(const std::string& path) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    const auto& photos = pictureFileExtensions();
    return std::find(photos.begin(), photos.end(), extension) == photos.end();
}

bool TBSyncFileStore::tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>& upload,
                                                   const std::string& outputFile, const std::string& file,
                                                   std::function<void(bool)> completion) {
    return tbsyncManagerOptimisedUpload(upload, outputFile, file, syncManager()->userSettings(), std::move(completion));
}

TBSyncQuota TBSyncFileStore::tbsyncManagerAdjustQuota(const TBSyncQuota& quota,
                                                      const std::vector<std::shared_ptr<TBSyncUpload>>& uploadQueue) {
    // Runs under the upload queue's lock: it reads the uploads it is given and nothing else of the queue.
    TBSyncQuota adjusted = quota;
    for (const auto& upload : uploadQueue) {
        if (!upload || upload->uploadType() != TBSyncUpload::TypeFile) continue;
        if (upload->status() != 0 && upload->status() != 1) continue;
        const TBSyncQuotaEstimate estimate = TBSyncFileStoreQuota::estimate(upload->path(), 0);
        adjusted.setUsed(adjusted.used() + float(estimate.used));
        adjusted.setUsed_photos(adjusted.used_photos() + float(estimate.photos));
        adjusted.setUsed_videos(adjusted.used_videos() + float(estimate.videos));
    }
    return adjusted;
}

TBSyncQuota TBSyncFileStore::tbsyncManagerAdjustQuotaForDelete(const TBSyncQuota& quota, const std::string& path) {
    if (!isLocalFileUploaded(path)) return quota;
    const TBSyncQuotaEstimate estimate = TBSyncFileStoreQuota::estimate(absolute(path), 0);
    TBSyncQuota adjusted = quota;
    adjusted.setUsed(adjusted.used() - float(estimate.used));
    adjusted.setUsed_photos(adjusted.used_photos() - float(estimate.photos));
    adjusted.setUsed_videos(adjusted.used_videos() - float(estimate.videos));
    return adjusted;
}

bool TBSyncFileStore::tbsyncManagerIsQuotaExceededForUpload(const std::shared_ptr<TBSyncUpload>& upload,
                                                            const std::optional<std::string>&) {
    // Thumbnails and previews are never held back.
    if (!upload || upload->uploadType() != TBSyncUpload::TypeFile) return false;
    const TBSyncQuotaEstimate estimate = TBSyncFileStoreQuota::estimate(upload->path(), upload->filesize());
    const TBSyncQuota server = syncManager()->serverQuota();
    // A total of 0 is a usage the service has not told (as admission takes it): nothing waits for it.
    if (server.total() <= 0) return false;
    if (server.used() + float(estimate.used) > server.total()) return true;
    return server.used() > server.total();
}

void TBSyncFileStore::tbsyncManagerQuotaUpdated(const TBSyncQuota& quota) {
    if (auto object = syncQuota()) {
        object->setManager(syncManager());
        object->setSyncQuota(quota);
    }
    fnd::NotificationCenter::defaultCenter().post(kFileStoreQuotaUpdated, this);
}

bool TBSyncFileStore::tbsyncManagerSetExtendedAttribute(const std::string& key, const fnd::Value& value,
                                                        const std::string& file) {
    setExtendedAttribute(file, value, key);
    return true;
}

std::optional<fnd::Value> TBSyncFileStore::tbsyncManagerGetExtendedAttribute(const std::string& key,
                                                                             const std::string& file) {
    return getExtendedAttribute(file, key);
}

void TBSyncFileStore::tbsyncManagerSetFileCreationDate(const std::string& path, fnd::Date date) {
    setDate(date, path, kCreationDate);
}
