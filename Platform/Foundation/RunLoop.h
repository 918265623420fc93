#pragma once
// The run loop of a thread: queued work, timers and delayed calls, all run on that thread in time
// order. RunLoop::main() is the main thread's; everything that touches the interface runs there.
// Times are read from fnd::Clock, so tests drive timers with the manual clock.

#include "Platform/Foundation/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace fnd {

class RunLoop;

// A one-shot or repeating timer on a run loop. Keeps itself scheduled until invalidated (or, for
// a one-shot timer, until it fires). Invalidate from the run loop's own thread.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Schedules on the current thread's run loop (the main loop when called on the main thread).
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);
    static std::shared_ptr<Timer> scheduled(RunLoop& loop, double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const;
    double interval() const;
    bool repeats() const;
    double fireTime() const; // on Clock::now()'s time line
    void fire();             // fires now; a one-shot timer is then invalidated

    // internal
    struct State;
    explicit Timer(std::shared_ptr<State> state);
    ~Timer();

private:
    std::shared_ptr<State> state_;
};

class RunLoop {
public:
    // The main thread's loop: the thread that first calls main() (the process's main thread in
    // the application and in tests).
    static RunLoop& main();
    // The calling thread's loop, made on first use.
    static RunLoop& current();
    static bool isMainThread();

    // Queues work (thread-safe); it runs in the order queued.
    void perform(std::function<void()> work);
    // Runs work on this loop's thread and waits; runs inline when already on that thread.
    void performAndWait(const std::function<void()>& work);

    // A delayed call, cancellable by target, by target and selector, or by target, selector and
    // argument (arguments compare equal as values; pass an object's identity as an integer).
    void performAfterDelay(double delay, const void* target, std::string selector, Value argument,
                           std::function<void()> work);
    void performAfterDelay(double delay, std::function<void()> work);
    void cancelPreviousPerformRequests(const void* target);
    void cancelPreviousPerformRequests(const void* target, std::string_view selector);
    void cancelPreviousPerformRequests(const void* target, std::string_view selector, const Value& argument);

    // Runs until stop() is called (from any thread).
    void run();
    void stop();

    // Runs everything that is due now (queued work, due timers and delayed calls) without waiting;
    // returns the number of items run.
    int runPending();
    // Runs the loop until `done()` holds, waiting up to `timeoutSeconds` of real time for work
    // that other threads queue. Timers due on the current clock fire. Returns done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 5.0);
    // Manual clock only: moves time forward by `seconds`, firing every timer and delayed call that
    // falls due on the way, in time order, with the clock set to each one's due time.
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
    std::unique_ptr<State> state_;
};

// Shorthands for the main loop.
inline void performOnMainThread(std::function<void()> work) { RunLoop::main().perform(std::move(work)); }
inline void performOnMainThreadAndWait(const std::function<void()>& work) { RunLoop::main().performAndWait(work); }

} // namespace fnd
