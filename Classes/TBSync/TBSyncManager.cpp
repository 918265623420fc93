#include "Classes/TBSync/TBSyncManager.h"

#include "Platform/Foundation/NotificationCenter.h"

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

void TBSyncManager::setRegistrationStatus(std::int32_t status) {
    if (status == registrationStatus_) return;
    registrationStatus_ = status;
    fnd::NotificationCenter::defaultCenter().post(kTBSyncRegistrationStatusUpdated, this);
}
