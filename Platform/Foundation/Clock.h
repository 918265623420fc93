#pragma once
// Time for timers, delayed calls, animations and dates. The application runs on the real clock;
// tests switch to a manual clock that moves only when the test advances it.
//
// Waiting on other threads follows the manual clock too: Clock::sleepUntil() returns once another
// thread has advanced the clock far enough, and change observers (the run loops and the dispatch
// queues' delayed work) hear of every move on the thread that made it, before advance() returns.

#include "Platform/Foundation/Date.h"

#include <functional>

namespace fnd {

class Clock {
public:
    // Monotonic seconds for scheduling (timers, delays, animations).
    static double now();
    // Wall-clock time as a date (Date::now() answers the same).
    static Date date();

    // Manual mode: both time lines stand still until advance() moves them. `wallStart` is the
    // date the manual clock shows at the start. The monotonic time line starts at kManualStart
    // each time, like a device that has been up for a day (never at 0, which callers often read
    // as "never happened").
    static constexpr double kManualStart = 86'400.0;
    static void useManualClock(Date wallStart = Date::fromUnix(1'700'000'000));
    static void useRealClock();
    static bool isManual();

    // Moves the manual clock forward. It only moves time: to fire what became due, run the run
    // loop (RunLoop::advance() does both, in time order).
    static void advance(double seconds);
    // Moves the manual clock forward to `time` on now()'s time line (never backwards), so the
    // clock reads exactly `time` afterwards.
    static void advanceTo(double time);

    // Blocks the calling thread until now() reaches `deadline`: a real sleep on the real clock;
    // on the manual clock, until another thread advances it that far. Switching between the
    // clocks wakes every sleeper, so a test that ends never leaves a thread asleep for good.
    static void sleepUntil(double deadline);
    // Wakes every thread in sleepUntil() at once, as a switch of clocks does (the process is
    // ending: sleepers look at their cancel marks instead of sleeping on).
    static void wakeSleepers();

    // Registers `observer` for the life of the process. It is called on the thread that moved
    // the manual clock (after each move, with the clock already at its new time) and after each
    // switch between the clocks. Observers must be quick and must not move the clock.
    static void addChangeObserver(std::function<void()> observer);
};

} // namespace fnd
