#pragma once
// Threads as the code above sees them: detached threads with a cooperative cancel mark, sleeping on
// fnd::Clock, and a handle for every thread (the main thread's too) that names it and describes it.
//
// "Detached" is how the caller sees it: the process keeps every thread it starts and joins it,
// threads that ended along the way as new ones start, and the rest in endAll() before main()
// returns, so no thread is still running while statics are destroyed.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {

class Thread : public std::enable_shared_from_this<Thread> {
public:
    using Block = std::function<void()>;

    // Starts `block` on a new detached thread. The handle may be dropped at once; the thread keeps
    // its own until the block returns.
    static std::shared_ptr<Thread> detach(Block block);
    // The same for a thread that waits for work: endAll() calls `wake` (from another thread) so
    // that the thread sees isEnding() and returns.
    static std::shared_ptr<Thread> detach(Block block, Block wake);

    // Ends the threads of the process; main() calls it once, after the application's termination
    // path and before it returns. From then on isEnding() holds: every thread's cancel mark is set,
    // waiting threads are woken (their `wake`, and every sleeper on fnd::Clock) and the caller
    // waits up to `timeoutSeconds` for all of them to return, running the main loop meanwhile when
    // called on the main thread (a thread may be waiting for the main thread). Threads that return
    // are joined. Answers the descriptions of those still running (nothing when all ended).
    static std::vector<std::string> endAll(double timeoutSeconds);
    static bool isEnding();
    // How many threads started by detach() have not returned yet.
    static std::size_t runningCount();

    // The calling thread's handle, made on first use for threads not started by detach().
    static std::shared_ptr<Thread> current();
    static bool isMainThread();

    // Sleeps the calling thread for `seconds` on fnd::Clock: real time on the real clock; on the
    // manual clock until another thread has advanced it past the deadline (see Clock::sleepUntil).
    // A thread whose cancel mark is set does not sleep.
    static void sleepFor(double seconds);

    // Cancelling only sets the mark; the thread's own code looks at it (usually through
    // Thread::current()->isCancelled()) and returns.
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    std::string name() const;
    void setName(std::string name);
    bool isMain() const { return number_ == 1; }
    // 1 for the main thread, then 2, 3, ... in the order threads got their handles.
    int number() const { return number_; }

    // "<Thread 0x55d0c2a8b2a0 #7 'name'>": the same text for the thread's whole life (unless it is
    // renamed) and different for every live thread, so callers may key maps by it.
    std::string description() const;

    // internal
    explicit Thread(int number);

private:
    const int number_;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::string name_;
};

} // namespace fnd
