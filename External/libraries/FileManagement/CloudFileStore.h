#pragma once
// The iCloud store: one folder ("Media/<account>") of the application's ubiquity container
// (fnd::UbiquityContainer). Beyond plain file access it
// - reads and writes through file coordination (fnd::FileCoordinator), as the presenter of its
//   folder, so the daemon, other processes and the application never touch an item at once;
// - keeps a status record (CloudFileStatus) for each item from a metadata query over the container;
// - collects the relative paths that the query, the presenter messages and the download queue
//   report as changed, and hands them to its delegate in batches, at most once per
//   delegateFrequency for presenter-driven changes, never on the main thread;
// - runs a one-at-a-time download queue, one pass a second on a background thread, showing the
//   network activity indicator while something downloads.
//
// Paths are checked as for every store (StorePath); fullPathForFile is a programming error here:
// callers use unsafeFullPathForFile or urlForFile. Keyed archive: "directory", "cloudID".
//
// Threads: store operations on any thread (coordinated ones wait for the coordinator, except on a
// thread inside this store's bulk write); listening, presenter scheduling, delayed delegate calls
// and query notifications on the main thread; query processing and delegate calls on the serial
// queue "com.brellix.CloudFileStore" or on the download pass's thread. Locks: changesLock_ (change
// list and status map), folderStatusLock_, bulkProtectionLock_, downloadQueueLock_, delegateLock_
// (held only to copy the delegate); changesLock_ may be taken while downloadQueueLock_ is held,
// never the reverse.

#include "External/libraries/FileManagement/CloudFileStatus.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FilePresenter.h"
#include "Platform/Foundation/MetadataQuery.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/RunLoop.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CloudFileStore;

class CloudFileStoreDelegate {
public:
    virtual ~CloudFileStoreDelegate() = default;
    // Relative paths (no leading "/") added, changed, removed, downloaded or touched by the
    // download queue, each once, in the order first recorded; the kind of change is not told.
    // Called on a background thread, never the main thread.
    virtual void cloudFileStoreWasChanged(const std::shared_ptr<CloudFileStore>& store,
                                          std::vector<std::string> changes) = 0;
};

class CloudFileStore : public fnd::Object,
                       public FileStoreProtocol,
                       public fnd::FilePresenter,
                       public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kCloudFileDownloadStarted = "kCloudFileDownloadStarted";
    static constexpr const char* kCloudFileDownloadFinished = "kCloudFileDownloadFinished";
    static constexpr const char* kQueueLabel = "com.brellix.CloudFileStore";
    static constexpr double kDefaultDelegateFrequency = 10.0;
    static constexpr double kDownloadPassInterval = 1.0;

    // Looks the container up (this may take a while: call it off the main thread) and creates the
    // store's folder in it. An empty identifier is a programming error. While iCloud is
    // unavailable the root is null and every operation fails.
    CloudFileStore(std::string directory, std::string cloudID);
    ~CloudFileStore() override;
    // From a keyed archive; null when it holds no identifier.
    static std::shared_ptr<CloudFileStore> decode(fnd::Coder& coder);

    // Registers the presenter, starts the metadata query and, with `autoDownload`, the download
    // passes. Once only: a store that has listened (even if stopped since) does not listen again.
    void startListening(bool autoDownload);
    void stopListening();

    // Set from any thread (the file system sets it on the main thread and on background queues);
    // read on the store's queue.
    std::shared_ptr<CloudFileStoreDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<CloudFileStoreDelegate>& delegate);
    double delegateFrequency() const { return delegateFrequency_; }
    void setDelegateFrequency(double seconds) { delegateFrequency_ = seconds; }
    bool autoDownloadFilesWhenAccessed() const { return autoDownloadFilesWhenAccessed_; }
    void setAutoDownloadFilesWhenAccessed(bool autoDownload) {
        autoDownloadFilesWhenAccessed_ = autoDownload;
    }
    const std::string& cloudID() const { return cloudID_; }
    const std::string& directory() const { return directory_; }
    // The store's root: the container's address followed by the directory; null without iCloud.
    const std::optional<fnd::URL>& ubiquityContainerURL() const { return ubiquityContainerURL_; }

    // The status record the store keeps for an item (null when none), for the screens that show
    // progress.
    std::shared_ptr<CloudFileStatus> statusForFile(const std::string& path) const;
    // Download passes run so far, for tests that wait for one.
    int downloadPasses() const { return downloadPasses_; }
    // Whether the calling thread is inside this store's bulk write (its store calls skip
    // coordination then).
    bool threadIsBulkProtected();

    // The application's single network activity indicator. Until the interface layer provides it,
    // a process-wide flag stands in; the application installs its own accessors at launch.
    static void setNetworkActivityIndicatorAccessors(std::function<bool()> isVisible,
                                                     std::function<void(bool)> setVisible);
    static bool networkActivityIndicatorVisible();
    // Tests: returns once the serial queue is through what was queued on it so far (a batch of the
    // query's results included: the query holds its updates back until then).
    void drainForTesting() { dispatchQueue_->drain(); }

    // --- fnd::FilePresenter ---
    std::optional<fnd::URL> presentedItemURL() const override { return ubiquityContainerURL_; }
    std::shared_ptr<fnd::DispatchQueue> presentedItemOperationQueue() const override;
    void presentedSubitemDidChangeAtURL(const fnd::URL& url) override;

    // --- FileStoreProtocol ---
    void bulkWriteProtectionForBlock(const Block& block) override;
    void protectedReadAtPath(const std::string& path, const Block& block) override;
    void protectedWriteAtPath(const std::string& path, const Block& block) override;
    std::string unsafeFullPathForFile(const std::string& path) override;
    std::uint64_t fileSize(const std::string& path) override;
    std::optional<fnd::Date> fileDate(const std::string& path, std::int32_t kind) override;
    void setDate(fnd::Date date, const std::string& path, std::int32_t kind) override;
    void createSubFolder(const std::string& path) override;
    std::string fullPathForFile(const std::string& path) override;
    bool supportsFullPathForFile() override { return false; }
    bool hasFile(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::optional<std::vector<std::string>> allFiles() override;
    std::optional<std::vector<std::string>> allFilesInSubFolder(const std::string& path) override;
    std::optional<std::vector<Entry>> allEntriesInSubFolder(const std::string& path) override;
    std::optional<std::vector<fnd::URL>> allFilesInSubFolderOptions(const std::string& path,
                                                                    unsigned options) override;
    std::optional<std::size_t> countOfFilesInSubFolderOptions(const std::string& path, unsigned options,
                                                              std::size_t limit = SIZE_MAX) override;
    std::vector<std::string> allFilesContainingName(const std::string& name) override;
    bool containsActualFiles() override;
    bool deleteFile(const std::string& path) override;
    bool copyFullPath(const std::string& source, const std::string& path) override;
    bool moveFullPath(const std::string& source, const std::string& path) override;
    bool copyFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool symlinkFullPath(const std::string& target, const std::string& path) override;
    bool isSymlink(const std::string& path) override;
    bool supportsExternalURLs() override { return true; }
    std::optional<fnd::URL> urlForFile(const std::string& path) override;
    std::optional<fnd::URL> externalURLForFile(const std::string& path) override;
    std::optional<fnd::Data> getFile(const std::string& path) override;
    bool storeFile(const std::string& path, const fnd::Data& data) override;
    std::optional<fnd::Value> getExtendedAttribute(const std::string& path, const std::string& key) override;
    void removeExtendedAttribute(const std::string& path, const std::string& key) override;
    void setExtendedAttribute(const std::string& path, const fnd::Value& value,
                              const std::string& key) override;
    bool isFileUploaded(const std::string& path) override;
    bool isFileDownloaded(const std::string& path) override;
    bool isFileDownloading(const std::string& path) override;
    double downloadProgress(const std::string& path) override;
    double downloadStartTime(const std::string& path) override;
    bool isNewlyDownloaded(const std::string& path, bool clearFlag) override;
    void queueFileDownload(const std::string& path) override;
    std::optional<std::string> currentlyDownloadingFile() override;
    bool folderIsIncomplete(const std::string& path) override;
    bool isShareOwner(const std::string&) override { return true; }
    bool isEqualToFileStore(const FileStoreProtocol* other) override;

    // --- fnd::Coding ---
    void encodeWithCoder(fnd::Coder& coder) const override;

private:
    using Work = std::function<void(const std::string& item)>;
    using StatusMap = std::unordered_map<std::string, std::shared_ptr<CloudFileStatus>>;

    // Coordination, skipped on a thread inside this store's bulk write. False when it failed.
    bool coordinateReading(const std::string& item, unsigned options, const Work& work);
    bool coordinateWriting(const std::string& item, unsigned options, const Work& work);
    std::string absolute(const std::string& path) const;
    std::string absoluteForWriting(const std::string& path) const;
    // The store-relative path of an absolute one inside the root; null for the root or outside.
    std::optional<std::string> relativeToRoot(const std::string& path) const;

    void processMetaQuery();
    void processResults(const std::vector<fnd::MetadataQuery::Item>& results);
    void addToChanges(const std::string& path);
    void informDelegateOfChange();
    void scheduleInformDelegateOfChange(const fnd::URL& url);
    void delegateCloudFileStoreWasChanged(std::vector<std::string> changes);

    std::shared_ptr<CloudFileStatus> recordFor(const std::string& path) const;
    std::optional<bool> isFileDownloadedDirect(const std::string& path);
    std::optional<bool> isFileDownloadingDirect(const std::string& path);
    void checkDownloads();
    void downloadNextFile();
    void scheduleDownloadPass();
    void appendToDownloadQueueLocked(const std::string& path);
    static void showNetworkIndicator();
    static void hideNetworkIndicator();

    std::string directory_;
    std::string cloudID_;
    std::optional<fnd::URL> ubiquityContainerURL_;
    std::string rootPath_; // empty without iCloud
    std::shared_ptr<fnd::DispatchQueue> opQueue_;
    mutable std::mutex delegateLock_;
    std::weak_ptr<CloudFileStoreDelegate> delegate_; // guarded by delegateLock_
    std::atomic<double> delegateFrequency_{kDefaultDelegateFrequency};
    std::atomic<bool> informDelegateOfChangeScheduled_{false};

    mutable std::mutex changesLock_; // changes_ and fileStatusDictionary_
    std::optional<std::vector<std::string>> changes_;
    std::unordered_set<std::string> changeSet_;
    StatusMap fileStatusDictionary_;

    mutable std::mutex folderStatusLock_;
    std::optional<StatusMap> folderStatusDictionary_;

    std::atomic<bool> autoDownloadFilesWhenAccessed_{false};
    mutable std::mutex downloadQueueLock_; // downloadQueue_, lastDownloadRequest_, downloadTimer_
    std::optional<std::vector<std::string>> downloadQueue_;
    std::shared_ptr<fnd::Timer> downloadTimer_;
    std::string lastDownloadRequest_;
    std::atomic<int> downloadPasses_{0};

    std::mutex bulkProtectionLock_;
    std::map<std::string, bool> bulkProtectionDictionary_; // by thread description

    std::shared_ptr<fnd::MetadataQuery> query_;
    std::atomic<bool> listening_{false};
    std::shared_ptr<fnd::DispatchQueue> dispatchQueue_;
};
