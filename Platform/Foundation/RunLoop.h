#pragma once
// The run loop of a thread: queued work, timers and delayed calls, all run on that thread in time
// order. RunLoop::main() is the main thread's; everything that touches the interface runs there.
// Times are read from fnd::Clock, so tests drive timers with the manual clock.
//
// Every call is thread-safe. The loop never holds its lock while it runs a callback, so callbacks
// may queue work, schedule, cancel and invalidate freely.

#include "Platform/Foundation/Value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fnd {

class RunLoop;

// A one-shot or repeating timer on a run loop. The loop keeps the timer (and so its block) alive
// until it is invalidated or, for a one-shot timer, until it has fired. A repeating timer is
// rescheduled from its fire time, not from when its block ran; fire times that already passed
// when the loop gets to it (a busy loop, a clock moved without the run loop) are skipped, so it
// fires once and stays on its beat. Repeating intervals below 0.1 ms are raised to 0.1 ms.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Schedules on the current thread's run loop (the main loop when called on the main thread).
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);
    static std::shared_ptr<Timer> scheduled(RunLoop& loop, double interval, bool repeats, Block block);

    // Takes the timer off its loop for good; its block is released. Any thread, any time,
    // including from inside the block.
    void invalidate();
    bool isValid() const;
    double interval() const;
    bool repeats() const;
    double fireTime() const; // on Clock::now()'s time line
    void fire();             // fires now (if still valid); a one-shot timer is then invalidated

    // internal
    struct State;
    explicit Timer(std::shared_ptr<State> state);
    ~Timer();

private:
    friend class RunLoop;
    std::shared_ptr<State> state_;
};

class RunLoop {
public:
    // The main thread's loop: the process's main thread, whichever thread asks first.
    static RunLoop& main();
    // The calling thread's loop, made on first use (the main loop on the main thread). A loop
    // lives as long as its thread; work left on it when the thread ends is dropped.
    static RunLoop& current();
    static bool isMainThread();

    // Queues work (thread-safe); it runs in the order queued.
    void perform(std::function<void()> work);
    // Runs work on this loop's thread and waits; runs inline when already on that thread. An
    // exception thrown by the work is rethrown here. Returns without having run the work when the
    // loop drops it (resetForTesting(), the loop's thread ended).
    void performAndWait(const std::function<void()>& work);

    // A delayed call, cancellable by target, by target and selector, or by target, selector and
    // argument (arguments compare equal as values; pass an object's identity as an integer).
    // Calls due at the same time run in the order they were scheduled.
    void performAfterDelay(double delay, const void* target, std::string selector, Value argument,
                           std::function<void()> work);
    void performAfterDelay(double delay, std::function<void()> work);
    void cancelPreviousPerformRequests(const void* target);
    void cancelPreviousPerformRequests(const void* target, std::string_view selector);
    void cancelPreviousPerformRequests(const void* target, std::string_view selector, const Value& argument);

    // Runs until stop() is called (from any thread). A stop() that arrives while the loop is not
    // running makes the next run() return at once, so a stop sent early is never lost.
    void run();
    void stop();

    // Runs everything that is due now (queued work, due timers and delayed calls) without waiting;
    // returns the number of items run. Work that these items queue or schedule for now waits for
    // the next call, so a callback that keeps requeueing itself cannot hold the caller forever.
    int runPending();
    // Runs the loop until `done()` holds, waiting up to `timeoutSeconds` of real time for work
    // that other threads queue. Timers due on the current clock fire. `done()` is checked after
    // every pass and at least every few milliseconds, so it may read state other threads change.
    // Returns done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 5.0);
    // Manual clock only: moves time forward by `seconds`, firing every timer and delayed call that
    // falls due on the way, in time order, with the clock set to each one's due time. Calls that
    // the callbacks schedule inside the window fire in the same advance.
    void advance(double seconds);

    // Timers and delayed calls scheduled and not yet fired (for tests).
    std::size_t scheduledCount() const;

    static void resetForTesting(); // drops the main loop's queued work, timers and delayed calls

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    struct State;

private:
    friend class Timer;
    std::shared_ptr<State> state_;
};

// Shorthands for the main loop.
inline void performOnMainThread(std::function<void()> work) {
    RunLoop::main().perform(std::move(work));
}
inline void performOnMainThreadAndWait(const std::function<void()>& work) {
    RunLoop::main().performAndWait(work);
}

} // namespace fnd
