#include "Classes/Model/QNAccountMediaHistory.h"

#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"

#include <algorithm>

FND_DEFINE_CLASS(QNAccountMediaHistory, "QNAccountMediaHistory", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

std::string libraryRoot(const QNFileSystem& fileSystem) {
    const auto& store = fileSystem.libraryFileStore();
    if (auto* library = dynamic_cast<FileStore*>(store.get())) return library->fsPath();
    return store ? store->unsafeFullPathForFile("") : std::string();
}

// Vault items are the same entry when they are the same file of the same store; streamed files
// when their paths are equal. A vault item never stands for a streamed file, nor the reverse.
bool sameEntry(const File& entry, const File& item) {
    auto* entryMedia = dynamic_cast<const MediaFile*>(&entry);
    auto* itemMedia = dynamic_cast<const MediaFile*>(&item);
    if (entryMedia && itemMedia) return entryMedia->hasEqualPathTo(*itemMedia);
    if (entryMedia || itemMedia) return false;
    return entry.hasEqualPathTo(item);
}

} // namespace

const fnd::Coder::ClassList& QNAccountMediaHistory::entryClasses() {
    static const fnd::Coder::ClassList classes{"File", "MediaFile", "Picture", "Video", "VideoURL"};
    return classes;
}

QNAccountMediaHistory::QNAccountMediaHistory() {
    observeDeletions();
}

QNAccountMediaHistory::QNAccountMediaHistory(fnd::Coder& coder)
    : historyType_(coder.decodeText("historyType")) {
    observeDeletions();
}

QNAccountMediaHistory::~QNAccountMediaHistory() {
    fnd::NotificationCenter::defaultCenter().removeObserver(deletionObserver_);
}

void QNAccountMediaHistory::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(historyType(), "historyType");
}

void QNAccountMediaHistory::observeDeletions() {
    // Deletions are announced with the item as sender, from whichever thread deleted it; the item
    // is only valid during the delivery, so it is compared there, under the list's lock.
    deletionObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        this, kDeletedFile, nullptr, [this](const fnd::Notification& notification) {
            if (auto* item = static_cast<const MediaFile*>(notification.object)) deletedMediaFile(*item);
        });
}

// --- Storage ----------------------------------------------------------------------------------------

std::string QNAccountMediaHistory::historyPath() const {
    std::lock_guard guard(lock_);
    if (!fileSystem_) return {};
    const std::string root = libraryRoot(*fileSystem_);
    if (root.empty()) return {};
    return root + "/history-" + historyType_ + ".plist";
}

void QNAccountMediaHistory::load() {
    const std::string path = historyPath();
    std::lock_guard guard(lock_);
    if (hasLoaded_) return;
    std::optional<fnd::ArchiveValue> root;
    if (historyType_ == kTypeCloud) {
        if (auto data = fnd::UbiquitousKeyValueStore::defaultStore().dataForKey(kCloudHistoryKey))
            root = fnd::Coder::unarchive(*data, entryClasses());
    } else if (!path.empty()) {
        root = fnd::Coder::unarchiveFile(path, entryClasses());
    }
    files_.clear();
    if (root && root->array()) {
        for (const auto& element : *root->array())
            if (auto entry = element.objectAs<File>()) files_.push_back(std::move(entry));
    }
    if (fileSystem_) {
        // The cloud list's items live in the iCloud store: giving them the library store would
        // make them point at files that are not there.
        auto cloud = historyType_ == kTypeCloud ? fileSystem_->cloudFileStore() : nullptr;
        for (const auto& entry : files_) {
            auto media = std::dynamic_pointer_cast<MediaFile>(entry);
            if (!media) continue;
            media->setStoresFromFileSystem(*fileSystem_);
            if (cloud) media->setFileStore(cloud);
        }
    }
    hasLoaded_ = true;
}

bool QNAccountMediaHistory::save() {
    std::lock_guard guard(lock_);
    return saveLocked();
}

bool QNAccountMediaHistory::saveLocked() {
    const fnd::ArchiveValue entries(files_);
    if (historyType_ == kTypeCloud) {
        fnd::Data data = fnd::Coder::archivedData(entries);
        if (data.empty()) return false;
        fnd::UbiquitousKeyValueStore::defaultStore().setData(std::move(data), kCloudHistoryKey);
        return true;
    }
    if (!fileSystem_) return false;
    const std::string root = libraryRoot(*fileSystem_);
    if (root.empty()) return false;
    return fnd::Coder::archiveRootObject(entries, root + "/history-" + historyType_ + ".plist");
}

// --- Changes ----------------------------------------------------------------------------------------

void QNAccountMediaHistory::addToHistory(const std::shared_ptr<File>& item) {
    if (!item) return;
    std::lock_guard guard(lock_);
    auto match = std::find_if(files_.rbegin(), files_.rend(), [&](const std::shared_ptr<File>& entry) {
        return entry && sameEntry(*entry, *item);
    });
    if (match != files_.rend()) {
        std::shared_ptr<File> existing = *match;
        files_.erase(std::next(match).base());
        files_.push_back(std::move(existing));
    } else {
        files_.push_back(item);
    }
    if (files_.size() > kMaximumLength) files_.erase(files_.begin());
    saveLocked();
}

void QNAccountMediaHistory::clear() {
    std::lock_guard guard(lock_);
    files_.clear();
    saveLocked();
}

void QNAccountMediaHistory::deletedMediaFile(const MediaFile& item) {
    std::lock_guard guard(lock_);
    auto match = std::find_if(files_.begin(), files_.end(), [&](const std::shared_ptr<File>& entry) {
        return entry && sameEntry(*entry, item);
    });
    if (match == files_.end()) return;
    files_.erase(match);
    saveLocked();
}

// --- Accessors --------------------------------------------------------------------------------------

std::shared_ptr<QNFileSystem> QNAccountMediaHistory::fileSystem() const {
    std::lock_guard guard(lock_);
    return fileSystem_;
}

void QNAccountMediaHistory::setFileSystem(std::shared_ptr<QNFileSystem> fileSystem) {
    std::lock_guard guard(lock_);
    fileSystem_ = std::move(fileSystem);
}

QNAccountMediaHistory::Entries QNAccountMediaHistory::files() const {
    std::lock_guard guard(lock_);
    return files_;
}

void QNAccountMediaHistory::setFiles(Entries files) {
    std::lock_guard guard(lock_);
    files_ = std::move(files);
}

bool QNAccountMediaHistory::hasLoaded() const {
    std::lock_guard guard(lock_);
    return hasLoaded_;
}

void QNAccountMediaHistory::setHasLoaded(bool loaded) {
    std::lock_guard guard(lock_);
    hasLoaded_ = loaded;
}

std::string QNAccountMediaHistory::historyType() const {
    std::lock_guard guard(lock_);
    return historyType_;
}

void QNAccountMediaHistory::setHistoryType(std::string type) {
    std::lock_guard guard(lock_);
    historyType_ = std::move(type);
}
