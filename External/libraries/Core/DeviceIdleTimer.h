#pragma once
// Lets several parts of the system keep the screen awake at once (import, transfer, playback,
// slide show, server activity) without switching each other off: each says true when it starts
// and false when it ends, and the application's idle timer stays disabled until all have ended.
// Extra false calls never take the count below zero. Thread-safe.

#include <cstdint>
#include <mutex>

class DeviceIdleTimer {
public:
    static DeviceIdleTimer& sharedInstance();

    void setIdleTimerDisabled(bool disabled);
    std::uint32_t idleTimerDisabledCounter() const;

    // Count back to 0 and the application's idle timer enabled again.
    static void resetForTesting();

private:
    mutable std::mutex lock_;
    std::uint32_t idleTimerDisabledCounter_ = 0;
};
