#include "Classes/TBSync/TBSyncManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Sandbox.h"

#include <memory>

namespace {

std::unique_ptr<TBSyncManager>& shared() {
    static std::unique_ptr<TBSyncManager> instance;
    return instance;
}

} // namespace

TBSyncManager& TBSyncManager::sharedInstance() {
    if (!shared()) shared() = std::make_unique<TBSyncManager>();
    return *shared();
}

void TBSyncManager::resetForTesting() { shared().reset(); }

TBSyncUploader& TBSyncManager::uploader() {
    if (!uploader_)
        uploader_ = TBSyncUploader::make(fnd::Sandbox::applicationLibraryDirectory() + "/TBSync/upload.queue");
    return *uploader_;
}

void TBSyncManager::setRegistrationStatus(std::int32_t status) {
    if (status == registrationStatus_) return;
    registrationStatus_ = status;
    fnd::NotificationCenter::defaultCenter().post(kTBSyncRegistrationStatusUpdated, this);
}
