#pragma once
// The persistent queue of uploads to the sync service's storage: one upload at a time,
// thumbnails and previews ahead of file bodies, kept in "upload.queue" across restarts (an upload
// stored as running starts first and resumes). The file is written before an added upload is
// answered and as soon as one ends, so a process killed at any moment neither loses an upload nor
// sends one twice. It waits while the device is offline, while the
// engine renews the storage credentials and while the user's quota is full, re-checking every
// 10 s, and reports to the sync engine, its delegate.
//
// Threads: adding, removing and the lock may be used from any thread; `queue` and `batchQueue`
// are guarded by the queue lock (lockQueue/unlockQueue for readers outside). Reports, saves and
// notifications happen on the main thread; the transfers run on the queue's dispatch queue.

#include "Classes/TBSync/TBSyncUpload.h"
#include "Classes/TBSync/TBSyncUploaderDelegate.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Application.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The upload queue changed; object: the uploader.
inline constexpr const char* kTBSyncUploadQueueUpdatedNotification = "kTBSyncUploadQueueUpdatedNotification";
// The account's storage usage on the service changed.
inline constexpr const char* kTBSyncManagerQuotaUpdated = "kTBSyncManagerQuotaUpdated";

class TBSyncUploader : public std::enable_shared_from_this<TBSyncUploader> {
public:
    struct BatchStatus {
        int current = 0; // uploads of the batch that ended
        int total = 0;   // uploads in the batch
        float percentComplete = 0; // of the batch's bytes, the running upload's progress included
    };
    static constexpr const char* kQueueLockName = "TBSyncUploader queue lock";
    static constexpr const char* kPausedText = "Uploading paused. Reopen app to resume";
    static constexpr double kRetryInterval = 10;
    static constexpr double kSaveDelay = 0.1;
    // Set on a file when its upload joins the queue.
    static constexpr const char* kQueuedAttribute = "upload_queued";
    // Back-off for an upload that fails to transfer again and again.
    static constexpr double kFailureBackoffFirst = 10;
    static constexpr double kFailureBackoffLimit = 600;

    // Loads the queue from `saveFile` and starts what it holds, asking `delegate` (set first, so
    // that a resumed upload finds its credentials).
    static std::shared_ptr<TBSyncUploader> make(std::string saveFile,
                                                std::weak_ptr<TBSyncUploaderDelegate> delegate = {});
    ~TBSyncUploader();

    void addUploadToQueue(const std::shared_ptr<TBSyncUpload>& upload);
    std::shared_ptr<TBSyncUpload> findUploadByPath(const std::string& path);
    void removePath(const std::string& path);
    void removeUpload(const std::shared_ptr<TBSyncUpload>& upload);
    void removeByUserInfo(const std::string& userInfo);
    // File uploads of `userInfo` (the item's id) that wait take their item's new place; a running
    // one keeps the file it has open.
    void retargetUploads(const std::string& userInfo, const std::string& path, const std::string& relativePath);
    void startNext();
    // Main thread. Ends the uploads as the application does when it ends: no upload starts any
    // more, the running one stops where it is (it stays first in the saved queue and resumes at
    // the next launch), and the work on the queue's dispatch queue is waited for, however long it
    // takes, the main loop turning meanwhile; a save waiting for its delay is made at once.
    void stop();
    bool stopped() const { return stopped_; }
    void saveQueue();
    void loadQueue();
    void scheduleSave();
    void lockQueue() { queueLock_.lock(); }
    void unlockQueue() { queueLock_.unlock(); }

    BatchStatus batchStatus();
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool isAuthorizing() const { return isAuthorizing_; }
    bool isWaitingForQuotaUpdate() const { return isWaitingForQuotaUpdate_; }
    void setIsWaitingForQuotaUpdate(bool waiting) { isWaitingForQuotaUpdate_ = waiting; }
    // Under the lock (or on the main thread while nothing else changes them).
    const std::vector<std::shared_ptr<TBSyncUpload>>& queue() const { return queue_; }
    const std::vector<std::shared_ptr<TBSyncUpload>>& batchQueue() const { return batchQueue_; }
    // The upload started last; set from the import and store threads, read from anywhere.
    std::shared_ptr<TBSyncUpload> currentUpload() const;
    const std::string& queueSavedFile() const { return queueSavedFile_; }
    const std::shared_ptr<fnd::DispatchQueue>& dispatchQueue() const { return dispatchQueue_; }
    ui::BackgroundTaskIdentifier backgroundTask() const { return backgroundTask_; }

    std::shared_ptr<TBSyncUploaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncUploaderDelegate> delegate) { delegate_ = std::move(delegate); }

    // Calls from the uploads, forwarded to the engine.
    void uploadStarted(const std::shared_ptr<TBSyncUpload>& upload);
    void uploadProgressUpdated(const std::shared_ptr<TBSyncUpload>& upload);
    void uploadEnded(const std::shared_ptr<TBSyncUpload>& upload);
    bool uploadWriteOptimisedFile(const std::shared_ptr<TBSyncUpload>& upload, const std::string& outputPath,
                                  std::function<void(bool)> completion);
    bool uploadIsQuotaExceededForFile(const std::shared_ptr<TBSyncUpload>& upload,
                                      const std::optional<std::string>& path);
    std::string uploadSecretKey(TBSyncUpload& upload);
    std::string uploadAccessKey(TBSyncUpload& upload);
    std::string uploadSessionToken(TBSyncUpload& upload);

    struct Private {};
    TBSyncUploader(Private, std::string saveFile);

private:
    void start(const std::shared_ptr<TBSyncUpload>& upload, bool withBackgroundTask);
    void startNextDelayedBecauseOfPause();
    void retryLater(double delay);
    bool blocked() const { return paused_ || isAuthorizing_ || isWaitingForQuotaUpdate_; }
    void postQueueUpdated();
    void endBackgroundTask();
    void removeStaleTemporaryCopies();

    std::vector<std::shared_ptr<TBSyncUpload>> queue_;
    std::vector<std::shared_ptr<TBSyncUpload>> batchQueue_;
    std::shared_ptr<TBSyncUpload> currentUpload_; // under the queue lock
    std::string queueSavedFile_;
    mutable std::recursive_mutex queueLock_;
    std::shared_ptr<fnd::DispatchQueue> dispatchQueue_;
    std::weak_ptr<TBSyncUploaderDelegate> delegate_;
    std::atomic<bool> paused_{false};
    std::atomic<bool> isAuthorizing_{false};
    std::atomic<bool> isWaitingForQuotaUpdate_{false};
    std::atomic<bool> stopped_{false};
    ui::BackgroundTaskIdentifier backgroundTask_ = ui::BackgroundTaskInvalid;
    std::shared_ptr<void> activeObserver_;
};
