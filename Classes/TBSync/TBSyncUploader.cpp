#include "Classes/TBSync/TBSyncUploader.h"

#include "Platform/Foundation/NotificationCenter.h"

void TBSyncUploader::setBatchQueue(std::vector<std::shared_ptr<fnd::Object>> queue) {
    batchQueue_ = std::move(queue);
    fnd::NotificationCenter::defaultCenter().post(kTBSyncUploadQueueUpdatedNotification, this);
}

void TBSyncUploader::setBatchStatus(BatchStatus status) {
    batchStatus_ = status;
    fnd::NotificationCenter::defaultCenter().post(kTBSyncUploadStatusUpdatedNotification, this);
}

void TBSyncUploader::setWaitingForQuotaUpdate(bool waiting) {
    waitingForQuotaUpdate_ = waiting;
    fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerQuotaUpdated, this);
}
