#pragma once
// Threads as the code above sees them: detached threads with a cooperative cancel mark, sleeping on
// fnd::Clock, and a handle for every thread (the main thread's too) that names it and describes it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace fnd {

class Thread : public std::enable_shared_from_this<Thread> {
public:
    using Block = std::function<void()>;

    // Starts `block` on a new detached thread. The handle may be dropped at once; the thread keeps
    // its own until the block returns.
    static std::shared_ptr<Thread> detach(Block block);

    // The calling thread's handle, made on first use for threads not started by detach().
    static std::shared_ptr<Thread> current();
    static bool isMainThread();

    // Sleeps the calling thread for `seconds` on fnd::Clock: real time on the real clock; on the
    // manual clock until another thread has advanced it past the deadline (see Clock::sleepUntil).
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
