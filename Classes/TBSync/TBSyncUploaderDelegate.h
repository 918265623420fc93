#pragma once
// What the upload queue asks of the sync engine and tells it. All required but uploaderMaySend.
//
// Threads: the started, progress and ended reports and the authorisation request come on the main
// thread; the credential, quota and optimisation questions come on the queue's dispatch queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TBSyncUpload;
class TBSyncUploader;

class TBSyncUploaderDelegate {
public:
    virtual ~TBSyncUploaderDelegate() = default;

    virtual void uploaderUploadStarted(TBSyncUploader& uploader, const std::shared_ptr<TBSyncUpload>& upload) = 0;
    virtual void uploaderUploadProgressUpdated(TBSyncUploader& uploader,
                                               const std::shared_ptr<TBSyncUpload>& upload) = 0;
    virtual void uploaderUploadEnded(TBSyncUploader& uploader, const std::shared_ptr<TBSyncUpload>& upload) = 0;
    // Writes an optimised copy of the upload's file to `outputPath` and calls `completion` with
    // true, or calls it with false to send the file as it is; the call may come later, on the
    // upload's dispatch queue. Answers whether the question was taken.
    virtual bool uploaderWriteOptimisedFile(TBSyncUploader& uploader, const std::string& outputPath,
                                            const std::shared_ptr<TBSyncUpload>& upload,
                                            std::function<void(bool optimised)> completion) = 0;
    // Whether sending the upload (its file, or `path` when given) would exceed the user's quota.
    virtual bool uploaderUploadIsQuotaExceededForFile(TBSyncUploader& uploader,
                                                      const std::shared_ptr<TBSyncUpload>& upload,
                                                      const std::optional<std::string>& path) = 0;
    // The storage credentials went stale: renew the session, then call `completion`.
    virtual void uploaderNeedsAuthorization(TBSyncUploader& uploader, std::function<void()> completion) = 0;
    // The current storage session's credentials; empty when there is none.
    virtual std::string uploaderSecretKey(TBSyncUploader& uploader) = 0;
    virtual std::string uploaderAccessKey(TBSyncUploader& uploader) = 0;
    virtual std::string uploaderSessionToken(TBSyncUploader& uploader) = 0;
    // Whether the upload may go now; one that may not stays queued and is asked about again
    // every 10 s and whenever the queue restarts. Asked under the queue's lock, on any thread.
    virtual bool uploaderMaySend(TBSyncUploader&, const TBSyncUpload&) { return true; }
    // Whether an upload read back from the saved queue had ended already before the process
    // stopped (its end reported, the queue not yet written): it is dropped instead of sent again.
    virtual bool uploaderUploadAlreadyEnded(TBSyncUploader&, const TBSyncUpload&) { return false; }
};
