#include "Platform/Media/ClockSleeper.h"

#include "Platform/Foundation/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace av {

namespace {

// Every sleeper waits on one condition: the clock's moves and every wake() notify it, and each
// sleeper looks at its own deadline. Sleepers are few (a thread or two per movie), so waking them
// all is cheap.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    // A sleep begun, for waitForAnySleep() alone: the sleepers are not woken by each other's.
    std::condition_variable asleep;
};

Shared& shared() {
    static Shared* s = [] {
        auto* made = new Shared;
        fnd::Clock::addChangeObserver([made] {
            { std::lock_guard lock(made->mutex); }
            made->changed.notify_all();
        });
        return made;
    }();
    return *s;
}

} // namespace

ClockSleeper::ClockSleeper() {
    shared();
}

ClockSleeper::~ClockSleeper() = default;

bool ClockSleeper::sleepUntil(double deadline) {
    auto& s = shared();
    std::unique_lock lock(s.mutex);
    sleeping_ = true;
    deadline_ = deadline;
    s.asleep.notify_all();
    bool reached = false;
    for (;;) {
        if (woken_) break;
        double now = fnd::Clock::now();
        if (now >= deadline) {
            reached = true;
            break;
        }
        if (fnd::Clock::isManual()) {
            s.changed.wait(lock);
        } else {
            // Short slices: a switch to the manual clock in between must not leave us asleep.
            double left = std::min(deadline - now, 0.25);
            s.changed.wait_for(lock, std::chrono::duration<double>(left));
        }
    }
    sleeping_ = false;
    woken_ = false;
    return reached;
}

void ClockSleeper::waitForAnySleep(double seconds) {
    auto& s = shared();
    std::unique_lock lock(s.mutex);
    s.asleep.wait_for(lock, std::chrono::duration<double>(seconds));
}

void ClockSleeper::wake() {
    auto& s = shared();
    {
        std::lock_guard lock(s.mutex);
        woken_ = true;
    }
    s.changed.notify_all();
}

bool ClockSleeper::isAsleep() const {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    return sleeping_ && !woken_ && deadline_ > fnd::Clock::now();
}

double ClockSleeper::deadline() const {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    return deadline_;
}

} // namespace av
