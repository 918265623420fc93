#pragma once
// Time for timers, delayed calls, animations and dates. The application runs on the real clock;
// tests switch to a manual clock that moves only when the test advances it.

#include "Platform/Foundation/Date.h"

namespace fnd {

class Clock {
public:
    // Monotonic seconds for scheduling (timers, delays, animations).
    static double now();
    // Wall-clock time as a date (Date::now() answers the same).
    static Date date();

    // Manual mode: both time lines stand still until advance() moves them. `wallStart` is the
    // date the manual clock shows at the start.
    static void useManualClock(Date wallStart = Date::fromUnix(1'700'000'000));
    static void useRealClock();
    static bool isManual();

    // Moves the manual clock forward. It only moves time: to fire what became due, run the run
    // loop (RunLoop::advance() does both, in time order).
    static void advance(double seconds);
};

} // namespace fnd
