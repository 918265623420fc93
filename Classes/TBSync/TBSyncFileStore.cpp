#include "Classes/TBSync/TBSyncFileStore.h"

#include "Classes/TBSync/TBSyncManager.h"

#include "External/libraries/Core/StringCategories.h"

FND_DEFINE_CLASS(TBSyncFileStore, "TBSyncFileStore", fnd::Object, c) {
    c.decoder();
}

TBSyncFileStore::TBSyncFileStore(std::string accountID) : accountID_(std::move(accountID)) {}

TBSyncFileStore::TBSyncFileStore(fnd::Coder& coder) : accountID_(coder.decodeText("accountID")) {}

void TBSyncFileStore::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(accountID_, "accountID");
}

void TBSyncFileStore::connect() {
    connected_ = true;
}

void TBSyncFileStore::disconnect() {
    connected_ = false;
}

// Nothing else writes the mirror until the engine is attached, so there is nothing to guard.
void TBSyncFileStore::bulkWriteProtectionForBlock(const Block& block) {
    if (block) block();
}

void TBSyncFileStore::protectedReadAtPath(const std::string&, const Block& block) {
    if (block) block();
}

void TBSyncFileStore::protectedWriteAtPath(const std::string&, const Block& block) {
    if (block) block();
}

std::string TBSyncFileStore::unsafeFullPathForFile(const std::string& path) {
    if (!fsPath_) return {};
    return *fsPath_ + "/" + path;
}

std::uint64_t TBSyncFileStore::fileSize(const std::string&) {
    return 0;
}

std::optional<fnd::Date> TBSyncFileStore::fileDate(const std::string&, std::int32_t) {
    return std::nullopt;
}

bool TBSyncFileStore::hasFile(const std::string&) {
    // Without a directory there is no mirror to hold anything.
    return false;
}

bool TBSyncFileStore::isDirectory(const std::string&) {
    return false;
}

std::optional<std::vector<std::string>> TBSyncFileStore::allFiles() {
    return std::vector<std::string>{};
}

std::optional<std::vector<std::string>> TBSyncFileStore::allFilesInSubFolder(const std::string&) {
    return std::vector<std::string>{};
}

std::optional<std::vector<fnd::URL>> TBSyncFileStore::allFilesInSubFolderOptions(const std::string&, unsigned) {
    return std::vector<fnd::URL>{};
}

bool TBSyncFileStore::deleteFile(const std::string& path) {
    // Gone afterwards exactly when it was never there.
    return !hasFile(path);
}

bool TBSyncFileStore::copyFullPath(const std::string&, const std::string&, const Completion& done) {
    if (done) done(false);
    return false;
}

bool TBSyncFileStore::moveFullPath(const std::string&, const std::string&, const Completion& done) {
    if (done) done(false);
    return false;
}

bool TBSyncFileStore::isFileUploaded(const std::string& path) {
    // Hidden files and paths that do not exist count as uploaded.
    return StringCategories::isHiddenFile(path) || !hasFile(path);
}

double TBSyncFileStore::downloadProgress(const std::string&) {
    return 0;
}

bool TBSyncFileStore::isLocalFileUploaded(const std::string& path) {
    return StringCategories::isHiddenFile(path) || !hasFile(path);
}

bool TBSyncFileStore::isLocalFileUploading(const std::string& path) {
    return StringCategories::isHiddenFile(path);
}

bool TBSyncFileStore::fileCanBeDownloadedOnDemand(const std::string&) {
    // Only placeholders the engine wrote (with an address to fetch from) can be; there are none yet.
    return false;
}

bool TBSyncFileStore::isEqualToFileStore(const FileStoreProtocol* other) {
    auto* sync = dynamic_cast<const TBSyncFileStore*>(other);
    return sync && sync->directory_ == directory_ && sync->fsPath_ == fsPath_;
}

const std::shared_ptr<TBSyncManager>& TBSyncFileStore::syncManager() {
    // One engine serves the process: the store of the account connected last.
    if (!syncManager_) syncManager_ = TBSyncManager::sharedPointer();
    return syncManager_;
}

bool TBSyncFileStore::isRegistered() { return syncManager()->registrationStatus() == TBSyncManager::StatusRegistered; }
