#include "External/libraries/Core/DeviceIdleTimer.h"

#include "Platform/Foundation/IdleTimer.h"

DeviceIdleTimer& DeviceIdleTimer::sharedInstance() {
    static DeviceIdleTimer instance;
    return instance;
}

void DeviceIdleTimer::setIdleTimerDisabled(bool disabled) {
    std::lock_guard guard(lock_);
    if (disabled)
        ++idleTimerDisabledCounter_;
    else if (idleTimerDisabledCounter_ > 0)
        --idleTimerDisabledCounter_;
    fnd::IdleTimer::setDisabled(idleTimerDisabledCounter_ != 0);
}

std::uint32_t DeviceIdleTimer::idleTimerDisabledCounter() const {
    std::lock_guard guard(lock_);
    return idleTimerDisabledCounter_;
}

void DeviceIdleTimer::resetForTesting() {
    DeviceIdleTimer& timer = sharedInstance();
    std::lock_guard guard(timer.lock_);
    timer.idleTimerDisabledCounter_ = 0;
    fnd::IdleTimer::resetForTesting();
}
