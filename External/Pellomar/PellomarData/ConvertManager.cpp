#include "External/Pellomar/PellomarData/ConvertManager.h"

#include "External/Pellomar/PellomarData/ConvertFile.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

ConvertManager& ConvertManager::sharedInstance() {
    // Kept for the process: update threads may still be finishing when it ends.
    static ConvertManager* manager = new ConvertManager;
    return *manager;
}

void ConvertManager::resetForTesting() {
    auto& manager = sharedInstance();
    std::unique_lock guard(manager.lock_);
    manager.updateEnded_.wait(guard, [&] { return !manager.updateInProgress_; });
    manager.updateTickSkippedCount_ = 0;
    manager.updating_ = false;
    manager.convertList_.clear();
}

void ConvertManager::startUpdating() {
    std::lock_guard guard(lock_);
    updating_ = true;
}

void ConvertManager::stopUpdating() {
    std::lock_guard guard(lock_);
    updating_ = false;
}

bool ConvertManager::isUpdating() const {
    std::lock_guard guard(lock_);
    return updating_;
}

void ConvertManager::updateTick() {
    {
        std::lock_guard guard(lock_);
        if (updateInProgress_) {
            ++updateTickSkippedCount_;
            return;
        }
        updateInProgress_ = true;
    }
    fnd::Thread::detach([this] { update(); });
}

void ConvertManager::update() {
    didUpdate();
    std::lock_guard guard(lock_);
    updateInProgress_ = false;
    updateEnded_.notify_all();
}

void ConvertManager::didUpdate() {
    fnd::performOnMainThread(
        [this] { fnd::NotificationCenter::defaultCenter().post(kConvertManagerUpdated, this); });
}

bool ConvertManager::updateInProgress() const {
    std::lock_guard guard(lock_);
    return updateInProgress_;
}

std::int32_t ConvertManager::updateTickSkippedCount() const {
    std::lock_guard guard(lock_);
    return updateTickSkippedCount_;
}

std::int32_t ConvertManager::pendingCount() const {
    std::int32_t count = 0;
    for (const auto& job : convertList_)
        if (job && (job->status() == ConvertFile::StatusWaiting || job->status() == ConvertFile::StatusConverting))
            ++count;
    return count;
}

void ConvertManager::setConvertList(std::vector<std::shared_ptr<ConvertFile>> list) {
    convertList_ = std::move(list);
    fnd::NotificationCenter::defaultCenter().post(kConvertManagerUpdated, this);
}
