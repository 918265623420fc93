// What the account's sync file store reports about changes made in the shared area: each change
// keeps the item's sync metadata (through the delegate's attributes) and becomes a command of the
// open transaction, so that a whole store operation lands in one log file. Only the recording:
// queuing uploads, adjusting usage and sending the logs belong to the transaction push.

#include "Classes/TBSync/TBSyncManager.h"

#include "External/libraries/Core/DateFormatter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/UUID.h"

namespace {

std::optional<std::string> textOf(const std::optional<fnd::Value>& value) {
    if (!value || !value->isString()) return std::nullopt;
    return value->stringValue();
}

std::string lastComponent(const std::string& path) { return fnd::text::lastPathComponent(path); }

} // namespace

bool TBSyncManager::beginFolderTransactions() { return sync_->beginTransaction(); }

void TBSyncManager::endFolderTransactions() {
    // An empty transaction is dropped by the client.
    sync_->endTransaction();
}

bool TBSyncManager::inFolderTransaction() const { return sync_->inTransaction(); }

void TBSyncManager::setDeletingRootFolder(const std::optional<std::string>& path) {
    std::lock_guard lock(stateMutex_);
    deletingRootFolder_ = path;
}

std::optional<std::string> TBSyncManager::deletingRootFolder() const {
    std::lock_guard lock(stateMutex_);
    return deletingRootFolder_;
}

void TBSyncManager::folderCreated(const std::string& path) {
    const bool opened = beginFolderTransactions();
    const std::string resourceID = fnd::makeUUIDString();
    const auto registration = currentRegistration();
    setExtendedAttribute("resourceID", fnd::Value(resourceID), path);
    setExtendedAttribute("revision", fnd::Value(std::int64_t(1)), path);
    setExtendedAttribute("owner", fnd::Value(true), path);
    setExtendedAttribute("permission", fnd::Value(std::int64_t(15)), path);
    if (auto mail = email()) setExtendedAttribute("owner_name", fnd::Value(*mail), path);
    if (registration) setExtendedAttribute("owner_udid", fnd::Value(registration->userUDID()), path);
    sync_->folderCreate(resourceID, path);
    if (opened) endFolderTransactions();
}

void TBSyncManager::folderDeleted(const std::string& path) {
    const bool opened = beginFolderTransactions();
    if (auto resourceID = textOf(getExtendedAttribute("resourceID", path))) {
        const auto owner = getExtendedAttribute("owner", path);
        if (owner && owner->boolValue())
            sync_->folderDelete(*resourceID);
        else
            sync_->shareRevoke(std::nullopt, *resourceID);
    }
    if (opened) endFolderTransactions();
}

void TBSyncManager::folderRenamed(const std::string& from, const std::string& to) {
    const auto resourceID = textOf(getExtendedAttribute("resourceID", from));
    const auto owner = getExtendedAttribute("owner", from);
    if (!resourceID || !owner || !owner->boolValue()) return;
    const bool opened = beginFolderTransactions();
    {
        std::lock_guard lock(stateMutex_);
        folderIDCacheMap_[*resourceID] = to;
    }
    sync_->folderRename(*resourceID, lastComponent(to));
    if (opened) endFolderTransactions();
}

void TBSyncManager::folderAddedFile(const std::string& path, bool isVideo) {
    const bool opened = beginFolderTransactions();
    const std::string parent = fnd::text::stringByDeletingLastPathComponent(path);
    const std::string parentID = textOf(getExtendedAttribute("resourceID", parent)).value_or("");
    const std::string resourceID = fnd::makeUUIDString();
    setExtendedAttribute("resourceID", fnd::Value(resourceID), path);
    setExtendedAttribute("downloaded", fnd::Value(true), path);
    setExtendedAttribute("local", fnd::Value(true), path);
    if (auto registration = currentRegistration())
        setExtendedAttribute("owner_udid", fnd::Value(registration->userUDID()), path);
    fnd::Date created = fnd::Date::now();
    if (auto base = baseDirectory()) {
        if (auto attributes = fnd::FileManager::attributesOfItem(*base + "/" + path)) created = attributes->creationDate;
    }
    fnd::Dictionary metadata;
    metadata["file_creation_date"] =
        fnd::Value(DateFormatter::sharedInstance().formatDate(created, "yyyy-MM-dd'T'HH:mm:ss.SSSZZZ"));
    metadata["type"] = fnd::Value(std::int64_t(isVideo ? 1 : 0));
    sync_->resourceAdd(resourceID, lastComponent(path), parentID, path, std::move(metadata));
    if (opened) endFolderTransactions();
}

void TBSyncManager::folderDeletedFile(const std::string& path) {
    const auto resourceID = textOf(getExtendedAttribute("resourceID", path));
    // Inside a root folder's deletion only the folder's own command goes to the service.
    if (!resourceID || deletingRootFolder()) return;
    const bool opened = beginFolderTransactions();
    sync_->resourceDelete(*resourceID);
    if (opened) endFolderTransactions();
}

void TBSyncManager::folderRenamedFile(const std::string& from, const std::string& to) {
    const auto resourceID = textOf(getExtendedAttribute("resourceID", from));
    if (!resourceID) return;
    const bool opened = beginFolderTransactions();
    sync_->resourceRename(*resourceID, lastComponent(to));
    if (opened) endFolderTransactions();
}

// Thumbnails and previews go up with the file uploads.
void TBSyncManager::folderUpdatedThumbnail(const std::string&, const std::string&) {}

void TBSyncManager::folderUpdatedPreview(const std::string&, const std::string&) {}
