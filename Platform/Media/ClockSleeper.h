#pragma once
// A sleep on fnd::Clock that another thread can cut short. The media threads (the movie player's
// decode thread, the audio output's pull thread) pace themselves with it: on the real clock it is a
// timed wait; on the manual clock it lasts until a test has moved the clock past the deadline, or
// until wake(). isAsleep() tells a test driving the manual clock that the thread has caught up and
// waits for time to move, so the test can advance in steps without racing it.
//
// One sleeper belongs to one sleeping thread; wake() and isAsleep() may be called from any thread.

#include <atomic>
#include <limits>

namespace av {

class ClockSleeper {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    ClockSleeper();
    ~ClockSleeper();
    ClockSleeper(const ClockSleeper&) = delete;
    ClockSleeper& operator=(const ClockSleeper&) = delete;

    // Until Clock::now() reaches `deadline` or wake() is called. A wake() that came before the
    // sleep began, since the last sleep ended, cuts the next sleep short at once. Returns true when
    // the deadline was reached, false when woken.
    bool sleepUntil(double deadline);
    void wake();
    // Sleeping, not woken, with the deadline still ahead of the clock.
    bool isAsleep() const;
    // The deadline of the sleep under way (or of the last one).
    double deadline() const;

    // Until some sleeper begins a sleep, or `seconds` have passed on the real clock. A test driving
    // the manual clock waits so for the media threads to catch up, rather than spinning beside them.
    static void waitForAnySleep(double seconds);

private:
    bool sleeping_ = false;
    bool woken_ = false;
    double deadline_ = 0;
};

} // namespace av
