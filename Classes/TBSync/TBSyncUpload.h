#pragma once
// One item of the sync upload queue: a local file (its body, thumbnail or preview) on its way to
// the service's object storage. This base keeps what every kind of upload has; the kind that
// transfers is TBSyncAWSUploadAsync.
//
// Threads: the transfer runs on the dispatch queue given to startWithQueue and on the main run
// loop; status, error, progress and size may be read from any thread.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TBSyncUploader;

// Posted on the main thread by an upload when it starts, on progress and when it ends; object:
// the upload.
inline constexpr const char* kTBSyncUploadStatusUpdatedNotification = "kTBSyncUploadStatusUpdatedNotification";

class TBSyncUpload : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    enum UploadType : int { TypeFile = 0, TypeThumbnail = 1, TypePreview = 2 };
    enum Status : int { StatusQueued = 0, StatusRunning = 1, StatusFinished = 2, StatusCancelled = 3 };
    enum Error : int {
        ErrorNone = 0,
        ErrorFileMissing = 1,
        ErrorTransferFailed = 2,
        ErrorCredentials = 3,
        ErrorQuotaExceeded = 5,
    };
    enum OptimisationStatus : int {
        OptimisationNotTried = 0,
        OptimisationRunning = 1,
        OptimisationSentOptimised = 2,
        OptimisationSentOriginal = 3,
    };

    // `path` must be an absolute local path ("Can only upload local files").
    TBSyncUpload(std::string path, int uploadType);
    explicit TBSyncUpload(fnd::Coder& coder);
    ~TBSyncUpload() override = default;

    // Starts the transfer on `queue`; the base has none ("override").
    virtual void startWithQueue(std::shared_ptr<fnd::DispatchQueue> queue);
    // Marks the upload cancelled; kinds that transfer also stop.
    virtual void cancel();
    // Main thread. Ends the transfer as the end of the process does: nothing more is sent or
    // reported, and what the storage already holds stays there, so the next start resumes. The
    // transfer's work still queued finishes at once; the caller waits for its queue.
    virtual void stop() {}

    const std::string& path() const { return path_; }
    const std::string& localUrl() const { return localUrl_; }
    int uploadType() const { return uploadType_; }
    int status() const { return status_; }
    void setStatus(int status) { status_ = status; }
    int error() const { return error_; }
    void setError(int error) { error_ = error; }
    int optimisationStatus() const { return optimisationStatus_; }
    void setOptimisationStatus(int status) { optimisationStatus_ = status; }
    const std::optional<std::string>& optimisedPath() const { return optimisedPath_; }
    const std::string& remoteURL() const { return remoteURL_; }
    const std::string& relativePath() const { return relativePath_; }
    // The item moved before its upload started (under the queue's lock, never while it runs).
    void retarget(std::string path, std::string relativePath);
    void setRelativePath(std::string path) { relativePath_ = std::move(path); }
    const std::string& userInfo() const { return userInfo_; }
    // The service's user whose storage the upload goes to; "" when the kind does not say.
    virtual std::string owner() const { return {}; }
    void setUserInfo(std::string info) { userInfo_ = std::move(info); }
    float percentComplete() const { return percentComplete_; }
    void setPercentComplete(float value) { percentComplete_ = value; }
    // Bytes to send: of the optimised copy when there is one, else of the file; read on first use.
    std::uint64_t filesize();
    void updateFilesize();

    std::shared_ptr<TBSyncUploader> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncUploader> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<fnd::DispatchQueue>& queue() const { return queue_; }

    void encodeWithCoder(fnd::Coder& coder) const override;

    // The queue's retry back-off (not stored): failures in a row, and the earliest next start.
    int consecutiveFailures = 0;
    double notBefore = 0;

protected:
    std::shared_ptr<TBSyncUpload> self() { return std::static_pointer_cast<TBSyncUpload>(shared_from_this()); }
    // Posts kTBSyncUploadStatusUpdatedNotification on the main thread.
    void postStatusUpdated();

    std::string path_;
    std::string localUrl_;
    int uploadType_ = TypeFile;
    std::atomic<int> status_{StatusQueued};
    std::atomic<int> error_{ErrorNone};
    std::atomic<int> optimisationStatus_{OptimisationNotTried};
    std::optional<std::string> optimisedPath_;
    std::string remoteURL_;
    std::string relativePath_;
    std::string userInfo_;
    std::atomic<float> percentComplete_{0};
    std::atomic<std::uint64_t> filesize_{0};
    std::weak_ptr<TBSyncUploader> delegate_;
    std::shared_ptr<fnd::DispatchQueue> queue_;
};
