#pragma once
// The sync service's upload queue as the rest of the application sees it: the uploads of the
// current batch, how far the batch has come, and whether uploads wait because the account's
// storage on the service is full. The sync engine keeps it current; each change is announced.
//
// Main thread only.

#include "Platform/Foundation/ClassRegistry.h"

#include <memory>
#include <vector>

// Upload progress changed or an upload ended.
inline constexpr const char* kTBSyncUploadStatusUpdatedNotification = "kTBSyncUploadStatusUpdatedNotification";
// The upload queue changed.
inline constexpr const char* kTBSyncUploadQueueUpdatedNotification = "kTBSyncUploadQueueUpdatedNotification";
// The account's storage usage on the service changed.
inline constexpr const char* kTBSyncManagerQuotaUpdated = "kTBSyncManagerQuotaUpdated";

class TBSyncUploader {
public:
    // Finished uploads, uploads in the batch, and the fraction of the batch's bytes sent (with
    // the running upload's progress); all 0 with an empty batch.
    struct BatchStatus {
        int finished = 0;
        int total = 0;
        float fractionSent = 0;
    };

    const std::vector<std::shared_ptr<fnd::Object>>& batchQueue() const { return batchQueue_; }
    BatchStatus batchStatus() const { return batchQueue_.empty() ? BatchStatus{} : batchStatus_; }
    bool isWaitingForQuotaUpdate() const { return waitingForQuotaUpdate_; }

    // The engine's reports; each posts its notification (object: this uploader).
    void setBatchQueue(std::vector<std::shared_ptr<fnd::Object>> queue);
    void setBatchStatus(BatchStatus status);
    void setWaitingForQuotaUpdate(bool waiting);

private:
    std::vector<std::shared_ptr<fnd::Object>> batchQueue_;
    BatchStatus batchStatus_;
    bool waitingForQuotaUpdate_ = false;
};
