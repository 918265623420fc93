#pragma once
// Puts a test on the manual clock with an empty main run loop, and leaves both as it found them
// when it ends: the main loop's work, timers and delayed calls and the queues' delayed work are
// dropped and the real clock is back, so the order tests run in never matters.

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"

namespace testsupport {

class ManualClock {
public:
    explicit ManualClock(fnd::Date wallStart = fnd::Date::fromUnix(1'700'000'000)) {
        fnd::RunLoop::resetForTesting();
        fnd::DispatchQueue::resetForTesting();
        fnd::Clock::useManualClock(wallStart);
        start_ = fnd::Clock::now();
    }
    ~ManualClock() {
        fnd::RunLoop::resetForTesting();
        fnd::DispatchQueue::resetForTesting();
        fnd::Clock::useRealClock();
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves time on the main run loop, firing what falls due in time order.
    void advance(double seconds) const { fnd::RunLoop::main().advance(seconds); }
    // Seconds since the fixture started the clock.
    double elapsed() const { return fnd::Clock::now() - start_; }

private:
    double start_ = 0;
};

} // namespace testsupport
