#include "Classes/Browsing/MediaLoadState.h"

#include "Platform/Foundation/DispatchQueue.h"

std::shared_ptr<fnd::DispatchQueue> MediaLoadState::dataLoadingQueue() {
    static auto* queue =
        new std::shared_ptr<fnd::DispatchQueue>(fnd::DispatchQueue::serial(kDataLoadingQueueLabel));
    return *queue;
}

std::shared_ptr<fnd::DispatchQueue> MediaLoadState::queue() const {
    return queue_ ? queue_ : dataLoadingQueue();
}

bool MediaLoadState::joinRunningLoad() {
    if (!loading_ || needsReload_) return false;
    if (readingFolder_) loadAfterLoad_ = true;
    return true;
}

bool MediaLoadState::takeLoadAfterLoad() {
    if (!loadAfterLoad_.exchange(false)) return false;
    readingFolder_ = false;
    return true;
}

bool MediaLoadState::preventLoading() const {
    std::lock_guard lock(holdLock_);
    return prevent_;
}

bool MediaLoadState::setPreventLoading(bool prevent) {
    {
        std::lock_guard lock(holdLock_);
        if (prevent == prevent_) return false;
        prevent_ = prevent;
        if (prevent || !pending_) return false;
    }
    pending_ = false;
    return true;
}

bool MediaLoadState::holdBack() {
    // Checked and marked under the lock, so that letting go of the hold either sees the mark or
    // comes after it.
    std::lock_guard lock(holdLock_);
    if (!prevent_) return false;
    pending_ = true;
    return true;
}

bool MediaLoadState::takePendingLoad() {
    if (!pending_ || preventLoading()) return false;
    pending_ = false;
    return true;
}
