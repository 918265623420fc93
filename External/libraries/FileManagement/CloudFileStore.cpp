#include "External/libraries/FileManagement/CloudFileStore.h"

#include "External/libraries/Core/FileManagerCategories.h"
#include "External/libraries/FileManagement/FileStoreHelper.h"
#include "External/libraries/FileManagement/StorePath.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <sys/stat.h>

using fnd::FileCoordinator;
using fnd::FileManager;

FND_DEFINE_CLASS(CloudFileStore, "CloudFileStore", fnd::Object, c) {
    c.decoder([](fnd::Coder& coder) { return CloudFileStore::decode(coder); });
}

namespace {

// The stand-in for the application's network activity indicator.
std::mutex indicatorMutex;
bool indicatorFlag = false;
std::function<bool()> indicatorIsVisible;
std::function<void(bool)> indicatorSetVisible;

bool itemExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

void createParentOf(const std::string& path) {
    FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(path), true);
}

fnd::URL itemURL(const std::string& path) {
    return fnd::URL::fileURLWithPath(path, false);
}

} // namespace

// --- Creation ---------------------------------------------------------------------------------------

CloudFileStore::CloudFileStore(std::string directory, std::string cloudID)
    : directory_(std::move(directory)), cloudID_(std::move(cloudID)) {
    FND_ASSERT(!cloudID_.empty(), "cloudID can not be nil");
    // A directory that could climb out of the container makes no root at all.
    if (auto container = fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(cloudID_);
        container && StorePath::isAcceptable(directory_)) {
        rootPath_ = container->path() + (directory_.empty() ? "" : "/" + directory_);
        if (!FileManager::fileExists(rootPath_)) FileManager::createDirectory(rootPath_, true);
        ubiquityContainerURL_ = fnd::URL::fileURLWithPath(rootPath_, true);
    }
    dispatchQueue_ = fnd::DispatchQueue::serial(kQueueLabel);
}

CloudFileStore::~CloudFileStore() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    FileCoordinator::removeFilePresenter(this);
    std::lock_guard guard(downloadQueueLock_);
    if (downloadTimer_) downloadTimer_->invalidate();
}

std::shared_ptr<CloudFileStore> CloudFileStore::decode(fnd::Coder& coder) {
    std::string cloudID = coder.decodeText("cloudID");
    if (cloudID.empty()) return nullptr;
    return std::make_shared<CloudFileStore>(coder.decodeText("directory"), cloudID);
}

void CloudFileStore::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(directory_, "directory");
    coder.encodeObject(cloudID_, "cloudID");
}

bool CloudFileStore::isEqualToFileStore(const FileStoreProtocol* other) {
    auto* store = dynamic_cast<const CloudFileStore*>(other);
    return store && store->cloudID_ == cloudID_;
}

std::shared_ptr<fnd::DispatchQueue> CloudFileStore::presentedItemOperationQueue() const {
    std::lock_guard guard(changesLock_);
    return opQueue_;
}

// --- Listening --------------------------------------------------------------------------------------

void CloudFileStore::startListening(bool autoDownload) {
    if (listening_.exchange(true)) return;
    {
        std::lock_guard guard(changesLock_);
        opQueue_ = fnd::DispatchQueue::serial(std::string(kQueueLabel) + ".presenter");
        changes_.emplace();
        changes_->reserve(10);
        changeSet_.clear();
    }
    FileCoordinator::addFilePresenter(sharedSelf<CloudFileStore>());
    {
        std::lock_guard guard(downloadQueueLock_);
        downloadQueue_.emplace();
        downloadQueue_->reserve(10);
    }
    autoDownloadFilesWhenAccessed_ = autoDownload;
    if (autoDownload) scheduleDownloadPass();

    query_ = fnd::MetadataQuery::create();
    query_->setPredicateFileNameLike("*");
    query_->setNotificationBatchingInterval(delegateFrequency_);
    std::weak_ptr<CloudFileStore> weak = sharedSelf<CloudFileStore>();
    auto observe = [weak](const fnd::Notification&) {
        if (auto store = weak.lock()) store->processMetaQuery();
    };
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, fnd::MetadataQuery::kDidFinishGatheringNotification, query_.get(), observe);
    center.addObserver(this, fnd::MetadataQuery::kDidUpdateNotification, query_.get(), observe);
    query_->startQuery();
}

void CloudFileStore::stopListening() {
    {
        std::lock_guard guard(changesLock_);
        opQueue_.reset();
        changes_.reset();
        changeSet_.clear();
    }
    {
        std::lock_guard guard(folderStatusLock_);
        folderStatusDictionary_.reset();
    }
    std::shared_ptr<fnd::Timer> timer;
    {
        std::lock_guard guard(downloadQueueLock_);
        downloadQueue_.reset();
        timer = std::move(downloadTimer_);
    }
    if (timer) timer->invalidate();
    autoDownloadFilesWhenAccessed_ = false;
    FileCoordinator::removeFilePresenter(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Nobody listens to it any more, so it need not keep looking at the container either.
    if (query_) query_->stopQuery();
}

// --- Paths ------------------------------------------------------------------------------------------

std::string CloudFileStore::absolute(const std::string& path) const {
    return StorePath::absolutePath(rootPath_, path);
}

std::string CloudFileStore::absoluteForWriting(const std::string& path) const {
    return StorePath::absolutePathForWriting(rootPath_, path);
}

std::optional<std::string> CloudFileStore::relativeToRoot(const std::string& path) const {
    if (rootPath_.empty() || path.size() <= rootPath_.size() + 1 ||
        path.compare(0, rootPath_.size(), rootPath_) != 0 || path[rootPath_.size()] != '/')
        return std::nullopt;
    return path.substr(rootPath_.size() + 1);
}

std::string CloudFileStore::unsafeFullPathForFile(const std::string& path) {
    return absolute(path);
}

std::string CloudFileStore::fullPathForFile(const std::string&) {
    FND_ASSERT(false,
               "fullPathForFile should never be called for [CloudFileStore] - this is in the cloud, direct "
               "access should NEVER occur or badThing(tm) are likely to happen");
    return {};
}

std::optional<fnd::URL> CloudFileStore::urlForFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::URL::fileURLWithPath(full);
}

std::optional<fnd::URL> CloudFileStore::externalURLForFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::UbiquityContainer::URLForPublishingUbiquitousItemAtURL(itemURL(full));
}

// --- Coordination -----------------------------------------------------------------------------------

bool CloudFileStore::threadIsBulkProtected() {
    std::string thread = fnd::Thread::current()->description();
    std::lock_guard guard(bulkProtectionLock_);
    auto found = bulkProtectionDictionary_.find(thread);
    return found != bulkProtectionDictionary_.end() && found->second;
}

bool CloudFileStore::coordinateReading(const std::string& item, unsigned options, const Work& work) {
    if (threadIsBulkProtected()) {
        work(item);
        return true;
    }
    FileCoordinator coordinator(sharedSelf<CloudFileStore>());
    return coordinator.coordinateReadingItemAtURL(itemURL(item), options,
                                                  [&work](const fnd::URL& url) { work(url.path()); });
}

bool CloudFileStore::coordinateWriting(const std::string& item, unsigned options, const Work& work) {
    if (threadIsBulkProtected()) {
        work(item);
        return true;
    }
    FileCoordinator coordinator(sharedSelf<CloudFileStore>());
    return coordinator.coordinateWritingItemAtURL(itemURL(item), options,
                                                  [&work](const fnd::URL& url) { work(url.path()); });
}

void CloudFileStore::bulkWriteProtectionForBlock(const Block& block) {
    if (rootPath_.empty()) return;
    std::string thread = fnd::Thread::current()->description();
    {
        std::lock_guard guard(bulkProtectionLock_);
        bulkProtectionDictionary_[thread] = true;
    }
    FileCoordinator coordinator(sharedSelf<CloudFileStore>());
    coordinator.coordinateWritingItemAtURL(itemURL(rootPath_), FileCoordinator::WritingForReplacing,
                                           [&block](const fnd::URL&) {
                                               if (block) block();
                                           });
    std::lock_guard guard(bulkProtectionLock_);
    bulkProtectionDictionary_[thread] = false;
}

void CloudFileStore::protectedReadAtPath(const std::string& path, const Block& block) {
    std::string full = absolute(path);
    if (full.empty()) return;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges, [&block](const std::string&) {
        if (block) block();
    });
}

void CloudFileStore::protectedWriteAtPath(const std::string& path, const Block& block) {
    std::string full = absolute(path);
    if (full.empty()) return;
    coordinateWriting(full, FileCoordinator::WritingForReplacing, [&block](const std::string&) {
        if (block) block();
    });
}

// --- Items (uncoordinated questions) --------------------------------------------------------------

std::uint64_t CloudFileStore::fileSize(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return 0;
    auto attributes = FileManager::attributesOfItem(full);
    return attributes ? attributes->size : 0;
}

std::optional<fnd::Date> CloudFileStore::fileDate(const std::string& path, std::int32_t kind) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return kind == kCreationDate ? creationDateForFileAtPath(full) : modificationDateForFileAtPath(full);
}

bool CloudFileStore::hasFile(const std::string& path) {
    std::string full = absolute(path);
    return !full.empty() && FileManager::fileExists(full);
}

bool CloudFileStore::isDirectory(const std::string& path) {
    std::string full = absolute(path);
    return !full.empty() && FileManager::isDirectory(full);
}

std::vector<std::string> CloudFileStore::allFilesContainingName(const std::string& name) {
    std::vector<std::string> found;
    found.reserve(5);
    if (rootPath_.empty()) return found;
    auto walk = FileManager::enumerator(rootPath_);
    if (!walk) return found;
    const std::string wanted = fnd::text::lowercaseString(name);
    while (auto relative = walk->next()) {
        if (fnd::text::lowercaseString(fnd::text::lastPathComponent(*relative)).find(wanted) !=
            std::string::npos)
            found.push_back(std::move(*relative));
    }
    return found;
}

bool CloudFileStore::containsActualFiles() {
    if (rootPath_.empty()) return false;
    auto walk = FileManager::enumerator(rootPath_);
    if (!walk) return false;
    while (walk->next())
        if (walk->entryType() != fnd::FileType::Directory) return true;
    return false;
}

// --- Coordinated operations -----------------------------------------------------------------------

void CloudFileStore::setDate(fnd::Date date, const std::string& path, std::int32_t kind) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    coordinateWriting(full, FileCoordinator::WritingForDeleting, [&](const std::string& item) {
        if (kind == kCreationDate)
            FileManager::setCreationDate(item, date);
        else
            FileManager::setModificationDate(item, date);
    });
}

void CloudFileStore::createSubFolder(const std::string& path) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    coordinateWriting(full, 0, [](const std::string& item) { FileManager::createDirectory(item, true); });
}

std::optional<std::vector<std::string>> CloudFileStore::allFiles() {
    return allFilesInSubFolder("");
}

std::optional<std::vector<std::string>> CloudFileStore::allFilesInSubFolder(const std::string& path) {
    std::string full = path.empty() ? rootPath_ : absolute(path);
    if (full.empty()) return std::nullopt;
    std::optional<std::vector<std::string>> names;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges,
                      [&names](const std::string& item) { names = FileManager::contentsOfDirectory(item); });
    return names;
}

std::optional<std::vector<CloudFileStore::Entry>>
CloudFileStore::allEntriesInSubFolder(const std::string& path) {
    std::string full = path.empty() ? rootPath_ : absolute(path);
    if (full.empty()) return std::nullopt;
    std::optional<std::vector<fnd::DirectoryEntry>> listing;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges, [&listing](const std::string& item) {
        listing = FileManager::contentsOfDirectoryWithTypes(item);
    });
    if (!listing) return std::nullopt;
    return entriesOfListing(path, std::move(*listing));
}

std::optional<std::vector<fnd::URL>> CloudFileStore::allFilesInSubFolderOptions(const std::string& path,
                                                                                unsigned options) {
    std::string full = path.empty() ? rootPath_ : absolute(path);
    if (full.empty()) return std::nullopt;
    std::optional<std::vector<fnd::URL>> urls;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges, [&](const std::string& item) {
        urls = FileManager::contentsOfDirectoryURLs(item, options);
    });
    return urls;
}

std::optional<std::size_t> CloudFileStore::countOfFilesInSubFolderOptions(const std::string& path, unsigned options,
                                                                        std::size_t limit) {
    std::string full = path.empty() ? rootPath_ : absolute(path);
    if (full.empty()) return std::nullopt;
    std::optional<std::size_t> count;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges, [&](const std::string& item) {
        count = FileManager::countOfDirectory(item, options, limit);
    });
    return count;
}

bool CloudFileStore::deleteFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return false;
    bool gone = false;
    bool coordinated =
        coordinateWriting(full, FileCoordinator::WritingForDeleting, [&](const std::string& item) {
            FileManager::removeItem(item);
            gone = !itemExists(item);
            std::lock_guard guard(changesLock_);
            fileStatusDictionary_.erase(path);
        });
    return coordinated && gone;
}

std::optional<fnd::Data> CloudFileStore::getFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    std::optional<fnd::Data> data;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges,
                      [&data](const std::string& item) { data = FileManager::contentsAtPath(item); });
    return data;
}

bool CloudFileStore::isSymlink(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return false;
    bool link = false;
    coordinateReading(full, FileCoordinator::ReadingWithoutChanges, [&link](const std::string& item) {
        auto attributes = FileManager::attributesOfItem(item);
        link = attributes && attributes->type == fnd::FileType::SymbolicLink;
    });
    return link;
}

bool CloudFileStore::symlinkFullPath(const std::string& target, const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return false;
    bool made = false;
    coordinateWriting(full, 0, [&](const std::string& item) {
        createParentOf(item);
        made = FileManager::createSymbolicLink(item, target);
    });
    return made;
}

bool CloudFileStore::copyFullPath(const std::string& source, const std::string& path) {
    return copyFullPath(source, path, nullptr);
}

bool CloudFileStore::moveFullPath(const std::string& source, const std::string& path) {
    return moveFullPath(source, path, nullptr);
}

bool CloudFileStore::copyFullPath(const std::string& source, const std::string& path,
                                  const Completion& done) {
    std::string destination = absolute(path);
    bool copied = false;
    bool ran = false;
    if (!destination.empty()) {
        coordinateWriting(rootPath_, 0, [&](const std::string&) {
            createParentOf(destination);
            copied = FileManager::copyItem(source, destination);
            ran = true;
            if (done) done(copied);
        });
    }
    // The handler is called once even when nothing could be attempted.
    if (!ran && done) done(false);
    return copied;
}

bool CloudFileStore::moveFullPath(const std::string& source, const std::string& path,
                                  const Completion& done) {
    std::string destination = absolute(path);
    bool moved = false;
    bool ran = false;
    if (!destination.empty()) {
        coordinateWriting(rootPath_, FileCoordinator::WritingForMoving, [&](const std::string&) {
            createParentOf(destination);
            moved = FileManager::moveItem(source, destination);
            ran = true;
            if (done) done(moved);
        });
    }
    if (!ran && done) done(false);
    return moved;
}

bool CloudFileStore::moveFile(const std::string& from, const std::string& to) {
    std::string source = absolute(from);
    std::string destination = absolute(to);
    if (source.empty() || destination.empty()) return false;
    bool moved = false;
    coordinateWriting(rootPath_, FileCoordinator::WritingForMoving, [&](const std::string&) {
        createParentOf(destination);
        moved = FileManager::moveItem(source, destination);
        if (!moved) return;
        // The item keeps its status under its new name.
        std::lock_guard guard(changesLock_);
        auto found = fileStatusDictionary_.find(from);
        if (found != fileStatusDictionary_.end()) {
            auto status = std::move(found->second);
            fileStatusDictionary_.erase(found);
            fileStatusDictionary_[to] = std::move(status);
        }
    });
    return moved;
}

bool CloudFileStore::storeFile(const std::string& path, const fnd::Data& data) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return false;
    bool written = false;
    bool coordinated = coordinateWriting(full, 0, [&](const std::string& item) {
        createParentOf(item);
        written = FileManager::writeData(item, data, false);
    });
    return coordinated && written;
}

std::optional<fnd::Value> CloudFileStore::getExtendedAttribute(const std::string& path,
                                                               const std::string& key) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    std::optional<fnd::Value> value;
    coordinateReading(full, 0, [&](const std::string& item) {
        value = FileStoreHelper::getExtendedAttributeForKey(key, item);
    });
    return value;
}

void CloudFileStore::removeExtendedAttribute(const std::string& path, const std::string& key) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    coordinateWriting(full, FileCoordinator::WritingForMerging, [&](const std::string& item) {
        FileStoreHelper::removeExtendedAttributeForKey(key, item);
    });
}

void CloudFileStore::setExtendedAttribute(const std::string& path, const fnd::Value& value,
                                          const std::string& key) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    coordinateWriting(full, FileCoordinator::WritingForMerging, [&](const std::string& item) {
        FileStoreHelper::setExtendedAttribute(value, key, item);
    });
}

// --- Changes and the delegate ---------------------------------------------------------------------

void CloudFileStore::addToChanges(const std::string& path) {
    std::lock_guard guard(changesLock_);
    if (!changes_) return;
    if (changeSet_.insert(path).second) changes_->push_back(path);
}

std::shared_ptr<CloudFileStoreDelegate> CloudFileStore::delegate() const {
    std::lock_guard guard(delegateLock_);
    return delegate_.lock();
}

void CloudFileStore::setDelegate(const std::shared_ptr<CloudFileStoreDelegate>& delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = delegate;
}

void CloudFileStore::informDelegateOfChange() {
    informDelegateOfChangeScheduled_ = false;
    if (!delegate()) return;
    std::vector<std::string> copy;
    {
        std::lock_guard guard(changesLock_);
        if (!changes_) return;
        copy.swap(*changes_);
        changes_->reserve(10);
        changeSet_.clear();
    }
    // An empty list tells the delegate nothing: a quiet container makes no calls.
    if (copy.empty()) return;
    if (fnd::RunLoop::isMainThread()) {
        auto self = sharedSelf<CloudFileStore>();
        dispatchQueue_->async([self, copy = std::move(copy)]() mutable {
            if (self) self->delegateCloudFileStoreWasChanged(std::move(copy));
        });
    } else {
        delegateCloudFileStoreWasChanged(std::move(copy));
    }
}

void CloudFileStore::delegateCloudFileStoreWasChanged(std::vector<std::string> changes) {
    if (auto delegate = this->delegate())
        delegate->cloudFileStoreWasChanged(sharedSelf<CloudFileStore>(), std::move(changes));
}

void CloudFileStore::presentedSubitemDidChangeAtURL(const fnd::URL& url) {
    std::string path = url.path();
    // Changed files are the metadata query's to report; folders and items that went away are ours.
    bool isFolder = false;
    if (FileManager::fileExists(path, &isFolder) && !isFolder) return;
    auto relative = relativeToRoot(path);
    if (!relative) return;
    {
        std::lock_guard guard(changesLock_);
        fileStatusDictionary_.erase(*relative);
    }
    std::weak_ptr<CloudFileStore> weak = sharedSelf<CloudFileStore>();
    fnd::performOnMainThread([weak, url] {
        if (auto store = weak.lock()) store->scheduleInformDelegateOfChange(url);
    });
}

void CloudFileStore::scheduleInformDelegateOfChange(const fnd::URL& url) {
    auto relative = relativeToRoot(url.path());
    if (!relative) return;
    addToChanges(*relative);
    if (informDelegateOfChangeScheduled_.exchange(true)) return;
    std::weak_ptr<CloudFileStore> weak = sharedSelf<CloudFileStore>();
    fnd::RunLoop::main().performAfterDelay(delegateFrequency_, this, "informDelegateOfChange", fnd::Value(),
                                           [weak] {
                                               if (auto store = weak.lock()) store->informDelegateOfChange();
                                           });
}

void CloudFileStore::processMetaQuery() {
    auto query = query_;
    if (!query) return;
    // Updates stay off until the serial queue has been through this batch, so batches never overlap.
    query->disableUpdates();
    auto results = query->results();
    auto self = sharedSelf<CloudFileStore>();
    dispatchQueue_->async([self, query, results = std::move(results)] {
        self->processResults(results);
        query->enableUpdates();
    });
}

void CloudFileStore::processResults(const std::vector<fnd::MetadataQuery::Item>& results) {
    StatusMap folders;
    const double now = fnd::Clock::date().secondsSinceReference;
    for (const auto& item : results) {
        // The container holds every account's folder: only items below this store's root count.
        auto relative = relativeToRoot(item.path);
        if (!relative) continue;
        // The batch was taken a moment ago: an item deleted since (and already reported gone by
        // the presenter) must not come back as a new one.
        if (!itemExists(item.path)) continue;

        std::shared_ptr<CloudFileStatus> record;
        {
            std::lock_guard guard(changesLock_);
            auto found = fileStatusDictionary_.find(*relative);
            if (found != fileStatusDictionary_.end()) record = found->second;
        }
        bool isNew = !record;
        bool report = true;
        if (isNew)
            record = std::make_shared<CloudFileStatus>();
        else
            report = !(record->isDownloaded() && record->isUploaded());

        const auto& status = item.status;
        float percent = static_cast<float>(status.percentDownloaded);
        if (record->downloadProgress() == 0 && percent > 0) record->setDownloadStartTime(now);
        record->setDownloadProgress(percent);
        record->setUploadProgress(status.percentUploaded);
        if (!record->isDownloaded() && status.isDownloaded && !isNew) record->setNewlyDownloaded(true);
        record->setIsDownloaded(status.isDownloaded);
        record->setIsUploaded(status.isUploaded);
        record->setIsDownloading(status.isDownloading);
        record->setIsUploading(status.isUploading);

        if (report) {
            {
                std::lock_guard guard(changesLock_);
                fileStatusDictionary_[*relative] = record;
            }
            addToChanges(*relative);
        }
        if (!record->isDownloaded()) {
            std::string folder = fnd::text::stringByDeletingLastPathComponent(*relative);
            if (!folders.count(folder)) {
                auto incomplete = std::make_shared<CloudFileStatus>();
                incomplete->setIsDownloaded(false);
                folders.emplace(folder, std::move(incomplete));
            }
        }
    }
    if (!results.empty()) {
        std::lock_guard guard(folderStatusLock_);
        folderStatusDictionary_ = std::move(folders);
    }
    bool pending;
    {
        std::lock_guard guard(changesLock_);
        pending = changes_ && !changes_->empty();
    }
    if (pending) informDelegateOfChange();
}

std::shared_ptr<CloudFileStatus> CloudFileStore::statusForFile(const std::string& path) const {
    return recordFor(path);
}

// --- Status answers ---------------------------------------------------------------------------------

std::shared_ptr<CloudFileStatus> CloudFileStore::recordFor(const std::string& path) const {
    std::lock_guard guard(changesLock_);
    auto found = fileStatusDictionary_.find(path);
    return found == fileStatusDictionary_.end() ? nullptr : found->second;
}

std::optional<bool> CloudFileStore::isFileDownloadedDirect(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::UbiquityContainer::ubiquitousItemIsDownloaded(itemURL(full));
}

std::optional<bool> CloudFileStore::isFileDownloadingDirect(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::UbiquityContainer::ubiquitousItemIsDownloading(itemURL(full));
}

bool CloudFileStore::isFileDownloaded(const std::string& path) {
    if (auto record = recordFor(path)) return record->isDownloaded() || record->downloadProgress() == 100.0;
    auto direct = isFileDownloadedDirect(path);
    if (!direct) return false;
    if (!*direct && autoDownloadFilesWhenAccessed_) queueFileDownload(path);
    // Later questions are answered from the map, without the file system.
    auto record = std::make_shared<CloudFileStatus>();
    record->setIsDownloaded(*direct);
    std::lock_guard guard(changesLock_);
    fileStatusDictionary_.emplace(path, std::move(record));
    return *direct;
}

bool CloudFileStore::isFileDownloading(const std::string& path) {
    if (auto record = recordFor(path)) return record->isDownloading() || record->downloadProgress() > 0;
    {
        // Once the query has reported, an item it does not know is not downloading.
        std::lock_guard guard(changesLock_);
        if (!fileStatusDictionary_.empty()) return false;
    }
    return isFileDownloadingDirect(path).value_or(false);
}

double CloudFileStore::downloadProgress(const std::string& path) {
    auto record = recordFor(path);
    return record ? record->downloadProgress() : 0;
}

double CloudFileStore::downloadStartTime(const std::string& path) {
    auto record = recordFor(path);
    return record ? record->downloadStartTime() : 0;
}

bool CloudFileStore::isNewlyDownloaded(const std::string& path, bool clearFlag) {
    auto record = recordFor(path);
    if (!record) return false;
    bool newly = record->newlyDownloaded();
    if (clearFlag) {
        std::lock_guard guard(changesLock_);
        record->setNewlyDownloaded(false);
    }
    return newly;
}

bool CloudFileStore::isFileUploaded(const std::string& path) {
    auto record = recordFor(path);
    return record && record->isUploaded();
}

bool CloudFileStore::folderIsIncomplete(const std::string& path) {
    std::lock_guard guard(folderStatusLock_);
    if (!folderStatusDictionary_) return false;
    auto found = folderStatusDictionary_->find(path);
    return found != folderStatusDictionary_->end() && !found->second->isDownloaded();
}

// --- The download queue -----------------------------------------------------------------------------

void CloudFileStore::appendToDownloadQueueLocked(const std::string& path) {
    if (!downloadQueue_) return;
    for (const auto& queued : *downloadQueue_)
        if (queued == path) return;
    downloadQueue_->push_back(path);
}

void CloudFileStore::queueFileDownload(const std::string& path) {
    std::lock_guard guard(downloadQueueLock_);
    appendToDownloadQueueLocked(path);
}

std::optional<std::string> CloudFileStore::currentlyDownloadingFile() {
    std::lock_guard guard(downloadQueueLock_);
    if (!downloadQueue_ || downloadQueue_->empty()) return std::nullopt;
    return downloadQueue_->front();
}

void CloudFileStore::scheduleDownloadPass() {
    std::weak_ptr<CloudFileStore> weak = sharedSelf<CloudFileStore>();
    auto timer =
        fnd::Timer::scheduled(fnd::RunLoop::main(), kDownloadPassInterval, false, [weak](fnd::Timer&) {
            if (auto store = weak.lock()) store->checkDownloads();
        });
    std::lock_guard guard(downloadQueueLock_);
    // A pass that ends after listening stopped starts no more.
    if (!downloadQueue_) {
        timer->invalidate();
        return;
    }
    downloadTimer_ = std::move(timer);
}

void CloudFileStore::checkDownloads() {
    std::weak_ptr<CloudFileStore> weak = sharedSelf<CloudFileStore>();
    fnd::Thread::detach([weak] {
        if (auto store = weak.lock()) store->downloadNextFile();
    });
}

void CloudFileStore::downloadNextFile() {
    bool tellDelegate = false;
    bool headIsDownloading = false;

    // 1. What became of the item at the head.
    if (auto head = currentlyDownloadingFile()) {
        if (isFileDownloaded(*head)) {
            {
                std::lock_guard guard(downloadQueueLock_);
                if (downloadQueue_) std::erase(*downloadQueue_, *head);
            }
            addToChanges(*head);
            tellDelegate = true;
        } else if (isFileUploaded(*head)) {
            headIsDownloading = isFileDownloading(*head);
        } else {
            // Its content has not reached iCloud yet: to the back of the queue.
            {
                std::lock_guard guard(downloadQueueLock_);
                if (downloadQueue_) {
                    std::erase(*downloadQueue_, *head);
                    appendToDownloadQueueLocked(*head);
                }
            }
            addToChanges(*head);
            tellDelegate = true;
        }
    }

    // 2. Ask for the next download unless one is under way.
    {
        std::lock_guard guard(downloadQueueLock_);
        if (!headIsDownloading && downloadQueue_ && !downloadQueue_->empty()) {
            std::string next = downloadQueue_->front();
            if (next == lastDownloadRequest_) {
                // Asked before and not started: let the others have a turn, without asking again.
                downloadQueue_->erase(downloadQueue_->begin());
                appendToDownloadQueueLocked(next);
            } else if (isFileUploaded(next)) {
                std::string full = absolute(next);
                bool requested = !full.empty() &&
                                 fnd::UbiquityContainer::startDownloadingUbiquitousItemAtURL(itemURL(full));
                if (requested)
                    lastDownloadRequest_ = next;
                else
                    downloadQueue_->erase(downloadQueue_->begin());
                addToChanges(next);
                tellDelegate = true;
            } else {
                downloadQueue_->erase(downloadQueue_->begin());
                appendToDownloadQueueLocked(next);
                addToChanges(next);
                tellDelegate = true;
            }
        }
    }

    // 3. This is not the main thread, so the delegate is called right here.
    if (tellDelegate) informDelegateOfChange();

    // 4. The indicator follows the queue.
    bool downloading = currentlyDownloadingFile().has_value();
    fnd::performOnMainThreadAndWait([downloading] {
        if (downloading)
            showNetworkIndicator();
        else
            hideNetworkIndicator();
    });

    // 5. The next pass, a second from now. A pass counts as done once the next one is on the
    // clock, so whoever waits for the count can move the clock on without skipping it.
    scheduleDownloadPass();
    ++downloadPasses_;
}

// --- The network activity indicator ---------------------------------------------------------------

void CloudFileStore::setNetworkActivityIndicatorAccessors(std::function<bool()> isVisible,
                                                          std::function<void(bool)> setVisible) {
    std::lock_guard guard(indicatorMutex);
    indicatorIsVisible = std::move(isVisible);
    indicatorSetVisible = std::move(setVisible);
    indicatorFlag = false;
}

bool CloudFileStore::networkActivityIndicatorVisible() {
    std::lock_guard guard(indicatorMutex);
    return indicatorIsVisible ? indicatorIsVisible() : indicatorFlag;
}

static void setIndicator(bool visible) {
    std::lock_guard guard(indicatorMutex);
    if (indicatorSetVisible)
        indicatorSetVisible(visible);
    else
        indicatorFlag = visible;
}

void CloudFileStore::showNetworkIndicator() {
    if (networkActivityIndicatorVisible()) return;
    setIndicator(true);
    fnd::NotificationCenter::defaultCenter().post(kCloudFileDownloadStarted);
}

void CloudFileStore::hideNetworkIndicator() {
    if (!networkActivityIndicatorVisible()) return;
    setIndicator(false);
    fnd::NotificationCenter::defaultCenter().post(kCloudFileDownloadFinished);
}
