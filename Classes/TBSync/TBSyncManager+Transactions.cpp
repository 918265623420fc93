// The engine's side of local changes: the items' sync metadata, the store's events recorded as
// transactions, the uploads they queue, and the send of the saved transaction logs.
#include "Classes/TBSync/TBSyncManager.h"

#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "External/libraries/Core/DateFormatter.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/UUID.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

constexpr const char* kTransactionsLog = "TBSyncManager";

std::string statusText(int status) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", status);
    return text;
}

} // namespace

// --- Metadata --------------------------------------------------------------------------------------------

std::string TBSyncManager::generateNewResourceID() { return fnd::makeUUIDString(); }

std::optional<std::string> TBSyncManager::resourceIDForFolder(const std::string& path) {
    const std::string name = fnd::text::lastPathComponent(path);
    if (name.empty() || (name.front() == '.' && path != "/")) return std::nullopt;
    auto value = getExtendedAttribute("resourceID", path);
    if (!value || !value->string() || value->string()->empty()) return std::nullopt;
    return *value->string();
}

void TBSyncManager::setResourceID(const std::string& resourceID, const std::string& path) {
    setExtendedAttribute("resourceID", fnd::Value(resourceID), path);
}

std::int64_t TBSyncManager::revisionForFolder(const std::string& path) {
    auto value = getExtendedAttribute("revision", path);
    return value ? value->integerValue() : 0;
}

void TBSyncManager::setRevision(std::int64_t revision, const std::string& path) {
    setExtendedAttribute("revision", fnd::Value(static_cast<long long>(revision)), path);
}

void TBSyncManager::setPermission(std::int32_t permission, const std::string& path) {
    setExtendedAttribute("permission", fnd::Value(permission), path);
}

void TBSyncManager::setIsOwner(bool owner, const std::string& path) {
    setExtendedAttribute("owner", fnd::Value(owner), path);
}

void TBSyncManager::setOwnerName(const std::string& name, const std::string& path) {
    setExtendedAttribute("owner_name", fnd::Value(name), path);
}

void TBSyncManager::setOwnerUDID(const std::string& udid, const std::string& path) {
    setExtendedAttribute("owner_udid", fnd::Value(udid), path);
}

std::int32_t TBSyncManager::permissionsForDirectory(const std::string& path) {
    if (auto value = getExtendedAttribute("permission", path)) return value->intValue();
    return isOwnerOfDirectory(path) ? 15 : 0;
}

bool TBSyncManager::isOwnerOfDirectory(const std::string& path) {
    auto value = getExtendedAttribute("owner", path);
    return value && value->boolValue();
}

std::optional<std::string> TBSyncManager::ownerNameForDirectory(const std::string& path) {
    auto value = getExtendedAttribute("owner_name", path);
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

bool TBSyncManager::isOwnerOfFile(const std::string& path) {
    const auto registration = currentRegistration();
    if (!registration) return true;
    auto value = getExtendedAttribute("owner_udid", path);
    return value && value->string() && *value->string() == registration->userUDID();
}

std::int64_t TBSyncManager::revisionForUser() {
    if (!baseDirectory()) return 0;
    return revisionForFolder("/");
}

void TBSyncManager::setRevisionForUser(std::int64_t revision) {
    if (baseDirectory()) setRevision(revision, "/");
}

bool TBSyncManager::setMetaDataAttributes(const fnd::Dictionary& attributes, const std::string& file) {
    for (const auto& [key, value] : attributes) setExtendedAttribute(key, value, file);
    return true;
}

std::string TBSyncManager::fullPathForFile(const std::string& path) const {
    const auto base = baseDirectory();
    if (!base) return "";
    return *base + "/" + path;
}

std::string TBSyncManager::relativePathForFullPath(const std::string& fullPath) const {
    const auto base = baseDirectory();
    std::string relative = fullPath;
    if (base && relative.starts_with(*base)) relative.erase(0, base->size());
    if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return relative;
}

std::string TBSyncManager::baseFolderForPath(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.front() == '/') trimmed.erase(0, 1);
    return trimmed.substr(0, trimmed.find('/'));
}

std::string TBSyncManager::pathWithoutBaseFolder(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.front() == '/') trimmed.erase(0, 1);
    const auto slash = trimmed.find('/');
    return slash == std::string::npos ? std::string() : trimmed.substr(slash + 1);
}

std::string TBSyncManager::parentDirectoryForFile(const std::string& path) {
    return fnd::text::stringByDeletingLastPathComponent(path);
}

fnd::Array TBSyncManager::folderRevisions() {
    fnd::Array list;
    const auto base = baseDirectory();
    if (!base) return list;
    auto names = fnd::FileManager::contentsOfDirectory(*base);
    if (!names) return list;
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
        if (name.empty() || name.front() == '.') continue;
        // A folder the service has no id for cannot be compared with it.
        const auto id = resourceIDForFolder(name);
        if (!id) continue;
        list.push_back(fnd::Value(fnd::Dictionary{{"id", fnd::Value(*id)},
                                                  {"revision", fnd::Value(static_cast<long long>(revisionForFolder(name)))}}));
    }
    return list;
}

// --- Transactions ----------------------------------------------------------------------------------------

bool TBSyncManager::beginFolderTransactions() {
    std::lock_guard lock(transactionMutex_);
    return sync_->beginTransaction();
}

bool TBSyncManager::inFolderTransaction() const {
    std::lock_guard lock(transactionMutex_);
    return sync_->inTransaction();
}

bool TBSyncManager::endFolderTransactions() {
    std::lock_guard lock(transactionMutex_);
    const auto open = sync_->transactionLog();
    if (!open) return false;
    if (open->empty()) {
        sync_->cancelTransaction();
        return false;
    }
    // A failed write keeps the entries open for the next end; nothing to send yet.
    if (!sync_->endTransaction()) return false;
    // The adds are on disk now: their items stop saying otherwise.
    removeAddMarks(*open);
    scheduleTransactionLogSend(kTransactionLogSendDelay);
    return true;
}

void TBSyncManager::removeAddMarks(const fnd::Array& entries) {
    for (const fnd::Value& entry : entries)
        if (entry["command"].stringValue() == "add" && entry["userInfo"].string())
            if (const std::string full = fullPathForFile(entry["userInfo"].stringValue()); !full.empty())
                fnd::ExtendedAttributes::remove(full, kAddPendingAttribute);
}

void TBSyncManager::settleLoggedAddMarks() {
    std::lock_guard lock(transactionMutex_);
    if (loggedAddMarksSettled_ || !baseDirectory()) return;
    removeAddMarks(TBSync::logContentsForLogFiles(sync_->logFiles()));
    loggedAddMarksSettled_ = true;
}

void TBSyncManager::scheduleTransactionLogSend(double delay) {
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    onMainThread([weak, delay] {
        auto self = weak.lock();
        if (!self) return;
        // One send for a burst of changes, and a new change replaces a pending retry.
        auto& loop = fnd::RunLoop::main();
        loop.cancelPreviousPerformRequests(self.get(), kTransactionLogTimerTick);
        loop.performAfterDelay(delay, self.get(), kTransactionLogTimerTick, fnd::Value(), [weak] {
            if (auto engine = weak.lock()) engine->transactionLogTimerTick();
        });
    });
}

bool TBSyncManager::recordInTransaction(const std::function<void(TBSync&)>& record) {
    std::lock_guard lock(transactionMutex_);
    const bool opened = sync_->beginTransaction();
    record(*sync_);
    return opened && endFolderTransactions();
}

// --- Store events ----------------------------------------------------------------------------------------

void TBSyncManager::folderCreated(const std::string& path) {
    const std::string resourceID = generateNewResourceID();
    setResourceID(resourceID, path);
    setRevision(1, path);
    setIsOwner(true, path);
    setPermission(15, path);
    setOwnerName(email().value_or(""), path);
    if (const auto registration = currentRegistration()) setOwnerUDID(registration->userUDID(), path);
    {
        std::lock_guard lock(cacheMutex_);
        folderIDCacheMap_[resourceID] = path;
    }
    recordInTransaction([&](TBSync& client) { client.folderCreate(resourceID, path); });
}

void TBSyncManager::folderDeleted(const std::string& path) {
    const auto resourceID = resourceIDForFolder(path);
    const bool owner = isOwnerOfDirectory(path);
    recordInTransaction([&](TBSync& client) {
        if (!resourceID) return;
        if (owner)
            client.folderDelete(*resourceID);
        else
            client.shareRevoke(std::nullopt, *resourceID);
    });
    moveCachedPaths(path, "");
    if (resourceID) {
        std::lock_guard lock(cacheMutex_);
        folderIDCacheMap_.erase(*resourceID);
    }
}

void TBSyncManager::folderRenamed(const std::string& path, const std::string& newPath) {
    // The folder moves on disk whoever renames it; ids found below it move along.
    moveCachedPaths(path, newPath);
    const auto resourceID = resourceIDForFolder(path);
    if (!resourceID || !isOwnerOfFile(path)) return;
    {
        std::lock_guard lock(cacheMutex_);
        folderIDCacheMap_[*resourceID] = newPath;
    }
    recordInTransaction(
        [&](TBSync& client) { client.folderRename(*resourceID, fnd::text::lastPathComponent(newPath)); });
}

void TBSyncManager::folderAddedFile(const std::string& path, bool isVideo) {
    const std::string resourceID = generateNewResourceID();
    setResourceID(resourceID, path);
    markAddedHere(path, resourceID);
    // The upload is on disk before the add is logged: a process killed in between finds the item
    // queued at its next start, and the add logged again (recoverLocalAdds).
    if (!uploadAfterServerConfirmation_) queueForUpload(path);
    recordAdd(path, resourceID, isVideo);
}

void TBSyncManager::markAddedHere(const std::string& path, const std::string& resourceID) {
    setExtendedAttribute("downloaded", fnd::Value(true), path);
    setExtendedAttribute("local", fnd::Value(true), path);
    if (const auto registration = currentRegistration())
        setExtendedAttribute("owner_udid", fnd::Value(registration->userUDID()), path);
    cachePath(resourceID, path);
}

void TBSyncManager::recordAdd(const std::string& path, const std::string& resourceID, bool isVideo) {
    const std::string parentID = resourceIDForFolder(parentDirectoryForFile(path)).value_or("");
    std::optional<fnd::Date> created;
    if (auto attributes = fnd::FileManager::attributesOfItem(fullPathForFile(path))) created = attributes->creationDate;
    const std::string date = DateFormatter::sharedInstance().formatDate(created, kDateFormat);
    recordInTransaction([&](TBSync& client) {
        client.resourceAdd(resourceID, fnd::text::lastPathComponent(path), parentID, path,
                           fnd::Dictionary{{"file_creation_date", fnd::Value(date)}, {"type", fnd::Value(isVideo ? 1 : 0)}});
    });
}

std::set<std::string> TBSyncManager::pendingResourceIDs(const std::string& command) {
    std::set<std::string> ids;
    std::lock_guard lock(transactionMutex_);
    fnd::Array entries = TBSync::logContentsForLogFiles(sync_->logFiles());
    if (auto open = sync_->transactionLog()) entries.insert(entries.end(), open->begin(), open->end());
    for (const fnd::Value& entry : entries)
        if (entry["command"].stringValue() == command) ids.insert(entry["resourceID"].stringValue());
    return ids;
}

void TBSyncManager::localAddBegins(const std::string& path) {
    const std::string relative = relativePathForFullPath(fullPathForFile(path));
    std::lock_guard lock(transactionMutex_);
    addsUnderway_.insert(relative);
    if (addsSeenDuringRecovery_) addsSeenDuringRecovery_->insert(relative);
}

void TBSyncManager::localAddEnded(const std::string& path) {
    const std::string relative = relativePathForFullPath(fullPathForFile(path));
    std::lock_guard lock(transactionMutex_);
    addsUnderway_.erase(relative);
}

void TBSyncManager::recoverLocalAdds() {
    const auto base = baseDirectory();
    auto queue = uploader();
    if (!base || !queue) return;
    {
        // From here on an add that starts on another thread is left to itself, and so is one
        // under way now: its upload and its log are its own to make.
        std::lock_guard lock(transactionMutex_);
        addsSeenDuringRecovery_ = addsUnderway_;
    }
    struct EndRecovery {
        TBSyncManager& engine;
        ~EndRecovery() {
            std::lock_guard lock(engine.transactionMutex_);
            engine.addsSeenDuringRecovery_.reset();
        }
    } ended{*this};
    // The queue before the logs: an upload that ends meanwhile is logged before it leaves the queue,
    // so an item missing from both never went up. (The queue's lock is never taken inside the
    // transaction lock.)
    std::set<std::string> queued;
    queue->lockQueue();
    for (const auto& upload : queue->queue())
        if (upload->uploadType() == TBSyncUpload::TypeFile) queued.insert(upload->userInfo());
    queue->unlockQueue();
    std::vector<std::string> files;
    std::error_code error;
    for (auto walk = std::filesystem::recursive_directory_iterator(*base, error);
         !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        const std::string name = walk->path().filename().string();
        if (name.empty() || name.front() == '.') {
            if (walk->is_directory(error)) walk.disable_recursion_pending();
            continue;
        }
        // Only files inside root folders are items.
        if (walk.depth() >= 1 && walk->is_regular_file(error))
            files.push_back(relativePathForFullPath(walk->path().string()));
    }
    std::vector<std::pair<std::string, bool>> unheard; // placed, never told to the engine: (path, video)
    std::vector<std::string> toQueue;
    {
        // Marks, logs and the adds under way are read and acted on in one piece.
        std::lock_guard lock(transactionMutex_);
        const std::set<std::string> loggedAdds = pendingResourceIDs("add");
        const std::set<std::string> loggedUploads = pendingResourceIDs("fileuploaded");
        for (const std::string& path : files) {
            if (addsSeenDuringRecovery_->count(path)) continue;
            const std::string full = fullPathForFile(path);
            std::optional<std::int64_t> pending;
            if (auto bytes = fnd::ExtendedAttributes::get(full, kAddPendingAttribute))
                if (auto value = fnd::Value::fromPlistData(*bytes)) pending = value->integerValue();
            auto resourceID = resourceIDForFolder(path);
            if (pending) {
                const bool isVideo = *pending == kAddPendingVideo;
                if (!resourceID) {
                    // Placed, but the engine never heard of it: the add happens now.
                    addsUnderway_.insert(path);
                    unheard.emplace_back(path, isVideo);
                    continue;
                }
                if (loggedAdds.count(*resourceID)) {
                    fnd::ExtendedAttributes::remove(full, kAddPendingAttribute);
                } else {
                    // Killed after its id was set: the rest of what the add writes on the item
                    // may be missing too, and without it the file would never go up.
                    markAddedHere(path, *resourceID);
                    recordAdd(path, *resourceID, isVideo);
                }
            }
            if (!resourceID) continue;
            const auto local = getExtendedAttribute("local", path);
            const auto uploaded = getExtendedAttribute("uploaded", path);
            if (!local || !local->boolValue() || (uploaded && uploaded->boolValue())) continue;
            if (loggedUploads.count(*resourceID)) {
                // Its end was logged; only the mark on the item was missing.
                setExtendedAttribute("uploaded", fnd::Value(true), path);
            } else if (!queued.count(*resourceID)) {
                toQueue.push_back(path);
            }
        }
        // Every mark of a logged add is gone now.
        loggedAddMarksSettled_ = true;
    }
    for (const auto& [path, isVideo] : unheard) {
        folderAddedFile(path, isVideo);
        localAddEnded(path);
    }
    for (const std::string& path : toQueue) queueForUpload(path);
}

bool TBSyncManager::uploaderUploadAlreadyEnded(TBSyncUploader&, const TBSyncUpload& upload) {
    if (upload.uploadType() != TBSyncUpload::TypeFile || upload.userInfo().empty()) return false;
    if (const auto uploaded = getExtendedAttribute("uploaded", upload.relativePath()); uploaded && uploaded->boolValue())
        return resourceIDForFolder(upload.relativePath()) == upload.userInfo();
    return pendingResourceIDs("fileuploaded").count(upload.userInfo()) != 0;
}

void TBSyncManager::folderDeletedFile(const std::string& path) {
    const auto resourceID = resourceIDForFolder(path);
    if (resourceID) {
        if (auto queue = uploader()) queue->removeByUserInfo(*resourceID);
        const bool inRootDeletion = deletingRootFolder() || isDeletingSharedFolder_;
        if (!inRootDeletion) recordInTransaction([&](TBSync& client) { client.resourceDelete(*resourceID); });
    }
    moveCachedPaths(path, "");
    // Someone else's folder is counted against its owner, not this user.
    if (isDeletingSharedFolder_ || !isOwnerOfDirectory(baseFolderForPath(path))) return;
    auto d = delegate();
    if (!d) return;
    const TBSyncQuota lowered = d->tbsyncManagerAdjustQuotaForDelete(serverQuota(), path);
    setServerQuota(lowered);
    {
        std::lock_guard lock(stateMutex_);
        if (userState_) userState_->setQuota(lowered);
    }
    quotaUpdated();
}

void TBSyncManager::folderRenamedFile(const std::string& path, const std::string& newPath) {
    moveCachedPaths(path, newPath);
    const auto resourceID = resourceIDForFolder(path);
    if (!resourceID) return;
    // A queued upload follows its file, or it would end as "missing" and never go up.
    if (auto queue = uploader()) queue->retargetUploads(*resourceID, fullPathForFile(newPath), newPath);
    recordInTransaction(
        [&](TBSync& client) { client.resourceRename(*resourceID, fnd::text::lastPathComponent(newPath)); });
}

void TBSyncManager::folderUpdatedThumbnail(const std::string& thumbnailPath, const std::string& file) {
    if (!currentRegistration() || !isOwnerOfFile(file)) return;
    // Once the service has a thumbnail it is not sent again.
    if (auto url = getExtendedAttribute("thumb_url", file); url && url->string() && !url->string()->empty()) return;
    queueUpload(file, thumbnailPath, pathWithoutBaseFolder(thumbnailPath), TBSyncUpload::TypeThumbnail);
}

void TBSyncManager::folderUpdatedPreview(const std::string& previewPath, const std::string& file) {
    if (!currentRegistration() || !isOwnerOfFile(file)) return;
    auto d = delegate();
    if (!d || !d->tbsyncManagerShouldUploadPreview(file)) return;
    queueUpload(file, previewPath, pathWithoutBaseFolder(previewPath), TBSyncUpload::TypePreview);
}

void TBSyncManager::setDeletingRootFolder(const std::optional<std::string>& path) {
    const bool shared = path && !isOwnerOfDirectory(*path);
    {
        std::lock_guard lock(stateMutex_);
        deletingRootFolder_ = path;
    }
    isDeletingSharedFolder_ = shared;
}

std::optional<std::string> TBSyncManager::deletingRootFolder() const {
    std::lock_guard lock(stateMutex_);
    return deletingRootFolder_;
}

// --- Uploads ---------------------------------------------------------------------------------------------

void TBSyncManager::queueUpload(const std::string& file, const std::string& source, const std::string& relativePath,
                                int type) {
    const auto registration = currentRegistration();
    auto queue = uploader();
    if (!registration || !queue) return;
    const std::string full = fullPathForFile(file);
    if (full.empty() || !fnd::FileManager::fileExists(full)) return;
    const std::string absoluteSource = !source.empty() && source.front() == '/' ? source : fullPathForFile(source);
    const auto resourceID = resourceIDForFolder(file).value_or("");
    const auto rootID = resourceIDForFolder(baseFolderForPath(file)).value_or("");
    const auto session = storageSettings();
    // Without a storage session there is no bucket to name: a file upload waits (its item stays
    // local and not uploaded) and is queued once the registration brings one (recoverLocalAdds).
    if (!session && type == TBSyncUpload::TypeFile) return;
    const std::string container = session ? session->container() : std::string();
    std::string key = container + "/" + rootID + "/" + resourceID;
    if (type == TBSyncUpload::TypeThumbnail)
        key += "-thumb.jpg";
    else if (type == TBSyncUpload::TypePreview)
        key += "-preview.jpg";
    else
        key += "." + fnd::text::pathExtension(file);
    auto upload = TBSyncAWSUploadAsync::make(absoluteSource, session ? session->bucket() : std::string(), key,
                                             registration->userUDID(), type);
    upload->setRelativePath(relativePath);
    upload->setUserInfo(resourceID);
    queue->addUploadToQueue(upload);
}

void TBSyncManager::queueForUpload(const std::string& path) {
    if (!currentRegistration() || !uploader()) return;
    if (!fnd::FileManager::fileExists(fullPathForFile(path))) return;
    queueUpload(path, fullPathForFile(path), path, TBSyncUpload::TypeFile);
    quotaUpdated();
}

void TBSyncManager::processTransactions(const fnd::Array& transactions) {
    if (!uploadAfterServerConfirmation_) return;
    for (const fnd::Value& entry : transactions)
        if (entry["command"].stringValue() == "add" && entry["userInfo"].string())
            queueForUpload(entry["userInfo"].stringValue());
}

void TBSyncManager::uploaderUploadStarted(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) {
    if (upload->uploadType() != TBSyncUpload::TypeFile) return;
    setExtendedAttribute("uploadStatus", fnd::Value(statusText(upload->status())), upload->relativePath());
    if (auto d = delegate()) d->tbsyncManagerWasChanged(*this, {upload->relativePath()});
}

void TBSyncManager::uploaderUploadEnded(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) {
    const int type = upload->uploadType();
    const bool done = upload->status() == TBSyncUpload::StatusFinished && upload->error() == TBSyncUpload::ErrorNone;
    const std::string owner = upload->owner();
    if (!owner.empty()) {
        const auto registration = currentRegistration();
        if (!registration || registration->userUDID() != owner) {
            // It ran for a registration that is no longer the engine's (the account switched while
            // it was on its way): its paths are not of this mirror, and its report joins that
            // registration's logs, sent once it is back.
            if (!done || !isSafeName(owner)) return;
            std::lock_guard lock(transactionMutex_);
            const bool parked = logsOwner() != owner;
            TBSync other(parked ? systemDirectory_ + "/.waiting/" + owner : systemDirectory_);
            TBSync& log = parked ? other : *sync_;
            const bool opened = log.beginTransaction();
            recordUploaded(log, *upload);
            if (opened) log.endTransaction();
            return;
        }
    }
    if (type == TBSyncUpload::TypeFile && upload->error() == TBSyncUpload::ErrorFileMissing) {
        // Moved while it waited (a move the store does not report, or a rename from elsewhere):
        // it goes up from where its id is now.
        const auto now = filePathForResourceID(upload->userInfo(), std::nullopt);
        if (now && fullPathForFile(*now) != upload->path()) queueForUpload(*now);
        return;
    }
    const auto markUploaded = [&] {
        if (type != TBSyncUpload::TypeFile || upload->error() != TBSyncUpload::ErrorNone) return;
        setExtendedAttribute("uploadStatus", fnd::Value(statusText(upload->status())), upload->relativePath());
        setExtendedAttribute("uploaded", fnd::Value(true), upload->relativePath());
    };
    if (!done) {
        markUploaded();
        return;
    }
    // The log first: an item marked uploaded is never sent again, so the mark must not come
    // before the record the service is told from.
    std::lock_guard lock(transactionMutex_);
    sync_->beginTransaction();
    recordUploaded(*sync_, *upload);
    endFolderTransactions();
    markUploaded();
    if (type == TBSyncUpload::TypeFile)
        if (auto d = delegate()) d->tbsyncManagerWasChanged(*this, {upload->relativePath()});
}

void TBSyncManager::recordUploaded(TBSync& log, TBSyncUpload& upload) {
    if (upload.uploadType() == TBSyncUpload::TypeThumbnail)
        log.resourceThumbnailUploaded(upload.userInfo(), upload.remoteURL());
    else if (upload.uploadType() == TBSyncUpload::TypePreview)
        log.resourcePreviewUploaded(upload.userInfo(), upload.remoteURL());
    else
        log.resourceUploaded(upload.userInfo(), upload.remoteURL(), static_cast<std::int64_t>(upload.filesize()));
}

// --- Sending ---------------------------------------------------------------------------------------------

void TBSyncManager::syncUserSettings() {
    TBSyncUserSettingsResponse settings;
    std::uint64_t changes = 0;
    {
        std::lock_guard lock(stateMutex_);
        settings = userSettings_;
        changes = settingsChanges_.made;
    }
    // Entries joining a transaction open elsewhere are in a log only once it ends: the changes
    // then count as logged at the next send of the settings, and stand over replies till then.
    if (recordInTransaction([&](TBSync& client) { client.saveUserSettings(settings); })) {
        std::lock_guard lock(stateMutex_);
        settingsChanges_.logged = std::max(settingsChanges_.logged, changes);
    }
    transactionLogTimerTick();
}

void TBSyncManager::transactionLogSync(std::function<void(const fnd::Array&)> completion) {
    if (paused_ || !isRegistered()) return;
    struct Outcome {
        fnd::Array committed;
        bool ran = false;   // this send held the flag
        bool failed = false;
    };
    syncRequest(
        [this](TBSync& client) {
            Outcome outcome;
            if (syncingTransactionLog_.exchange(true)) return outcome;
            outcome.ran = true;
            // Only this registration's logs go: another's wait for it.
            const auto registration = currentRegistration();
            if (!registration || !settleLogsFor(registration->userUDID())) return outcome;
            // The logs speak of the items of the mirror: without it they wait, and before the first
            // of them can leave, the marks of their adds go (settleLoggedAddMarks).
            if (!baseDirectory()) return outcome;
            settleLoggedAddMarks();
            const std::uint64_t loggedSettings = loggedSettingsChanges();
            const std::vector<std::string> files = client.logFiles();
            if (files.empty()) return outcome;
            auto answer = client.sendTransactionLogs(files, folderRevisions(), revisionForUser());
            // The service had changes this device has not seen: take them, then send again.
            for (int rounds = 0; answer && answer->status() == TBSyncTransactionPostResponse::StatusRevisionMismatch;
                 ++rounds) {
                if (rounds == kMaxRevisionMismatchRounds) {
                    FND_LOG_ERROR(kTransactionsLog, "Too many revision mismatches");
                    break;
                }
                syncUserToRevision(answer->userRevision());
                syncRootFolders(answer->folderRevisions().value_or(std::vector<TBSyncFolder>()));
                answer = client.sendTransactionLogs(files, folderRevisions(), revisionForUser());
            }
            // Every entry left was one the service already held (forgotten in the pull): sent.
            if (answer && answer->status() == TBSyncTransactionPostResponse::StatusNothingToSend) {
                settingsChangesTaken(loggedSettings);
                return outcome;
            }
            if (!answer || answer->status() != TBSyncTransactionPostResponse::StatusOK) {
                outcome.failed = true;
                return outcome;
            }
            settingsChangesTaken(loggedSettings);
            // A log parked while it was on its way (the account switched meanwhile) is sent already.
            // The service chose the id: only a plain name names a folder of parked logs.
            const bool parkedLogsFolder = isSafeName(registration->userUDID());
            for (const std::string& file : files)
                if (parkedLogsFolder && !fnd::FileManager::fileExists(file))
                    fnd::FileManager::removeItem(systemDirectory_ + "/.waiting/" + registration->userUDID() + "/" +
                                                 fnd::text::lastPathComponent(file));
            const std::vector<TBSyncFolder> revisions = answer->folderRevisions().value_or(std::vector<TBSyncFolder>());
            updateFolderRevisions(revisions);
            setRevisionForUser(answer->userRevision());
            TBSyncUserStateResponse state;
            state.setFolderRevisions(revisions);
            state.setUserRevision(answer->userRevision());
            state.setQuota(answer->quota());
            {
                std::lock_guard lock(stateMutex_);
                userState_ = state;
            }
            setServerQuota(answer->quota());
            fnd::performOnMainThread([weak = weak_from_this()] {
                if (auto self = weak.lock()) self->quotaUpdatedFromServer();
            });
            outcome.committed = answer->commitedTransactions().value_or(fnd::Array());
            return outcome;
        },
        [this, completion = std::move(completion)](Outcome outcome) {
            if (outcome.failed) scheduleTransactionLogSend(kTransactionLogRetryDelay);
            // The service took the logs: uploads that waited for it may go.
            if (outcome.ran && !outcome.failed)
                if (auto queue = uploader()) queue->startNext();
            if (!outcome.committed.empty()) processTransactions(outcome.committed);
            if (sharesNeedRefresh_) checkFolderShares();
            if (outcome.ran) syncingTransactionLog_ = false;
            if (completion) completion(outcome.committed);
        });
}
