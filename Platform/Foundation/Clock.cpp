#include "Platform/Foundation/Clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace fnd {
namespace {

// Process-wide clock state. Never destroyed: threads may still read the time while the process
// runs its static destructors.
struct ClockState {
    std::mutex mutex;
    std::condition_variable changed; // sleepers wait here
    bool manual = false;
    double manualNow = Clock::kManualStart;
    Date manualDate;
    std::uint64_t switches = 0; // bumped on each switch between the clocks and by wakeSleepers()

    std::mutex observersMutex;
    std::vector<std::function<void()>> observers;
};

ClockState& state() {
    static auto* s = new ClockState;
    return *s;
}

double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void notifyObservers() {
    auto& s = state();
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(s.observersMutex);
        observers = s.observers;
    }
    for (auto& observer : observers)
        observer();
}

} // namespace

double Clock::now() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.manual ? s.manualNow : realNow();
}

Date Clock::date() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.manual) return s.manualDate;
    }
    using namespace std::chrono;
    return Date::fromUnix(duration<double>(system_clock::now().time_since_epoch()).count());
}

Date Date::now() {
    return Clock::date();
}

void Clock::useManualClock(Date wallStart) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.manual = true;
        s.manualNow = kManualStart;
        s.manualDate = wallStart;
        ++s.switches;
    }
    s.changed.notify_all();
    notifyObservers();
}

void Clock::useRealClock() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.manual) return;
        s.manual = false;
        ++s.switches;
    }
    s.changed.notify_all();
    notifyObservers();
}

bool Clock::isManual() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.manual;
}

void Clock::advance(double seconds) {
    if (!(seconds > 0)) return;
    auto& s = state();
    double target;
    {
        std::lock_guard lock(s.mutex);
        if (!s.manual) return;
        target = s.manualNow + seconds;
    }
    advanceTo(target);
}

void Clock::advanceTo(double time) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.manual || !(time > s.manualNow)) return;
        s.manualDate = s.manualDate.addingSeconds(time - s.manualNow);
        s.manualNow = time;
    }
    s.changed.notify_all();
    notifyObservers();
}

void Clock::sleepUntil(double deadline) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    const auto switches = s.switches;
    while (s.switches == switches) {
        if (s.manual) {
            if (s.manualNow >= deadline) return;
            s.changed.wait(lock);
        } else {
            const double left = deadline - realNow();
            if (left <= 0) return;
            s.changed.wait_for(lock, std::chrono::duration<double>(left));
        }
    }
}

void Clock::wakeSleepers() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        ++s.switches;
    }
    s.changed.notify_all();
}

void Clock::addChangeObserver(std::function<void()> observer) {
    auto& s = state();
    std::lock_guard lock(s.observersMutex);
    s.observers.push_back(std::move(observer));
}

} // namespace fnd
