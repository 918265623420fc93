#pragma once
// Dispatch queues: labelled serial queues (each on a thread of its own), global concurrent queues
// by priority, and the main queue (the main run loop).
//
// Queued work keeps its queue alive until it has run. A serial queue's thread ends once nobody
// holds the queue and its work is done. Global queues are thread pools, one per priority, that
// grow while all their threads are busy (up to a cap), so work that blocks does not starve the
// rest. Queue threads are fnd::Thread's: when the process ends (Thread::endAll()) the queues take
// no more work, work not yet started is dropped, and running work is waited for and its thread
// joined.
//
// Delayed work (after()) runs on fnd::Clock. On the real clock a timer thread hands it to its
// queue when due. On the manual clock it is handed over on the thread that advances the clock,
// before Clock::advance() / RunLoop::advance() return, so `advance(); queue->drain();` sees it
// run. The main queue's delayed work is a delayed call on the main run loop, in time order with
// its timers.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace fnd {

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Priority { Background, Low, Default, High };
    using Work = std::function<void()>;

    static std::shared_ptr<DispatchQueue> serial(std::string label);
    // A serial queue whose work runs at the given priority: at Background, its thread yields the
    // processor as the background global queue's threads do (work that trickles in behind the
    // interface, such as thumbnails of the rows on screen). The other priorities run as serial().
    static std::shared_ptr<DispatchQueue> serial(std::string label, Priority priority);
    static std::shared_ptr<DispatchQueue> global(Priority priority = Priority::Default);
    static std::shared_ptr<DispatchQueue> main();
    // The queue running the calling code; on the main thread outside any queue's work, the main
    // queue; null on a thread that no queue owns.
    static std::shared_ptr<DispatchQueue> current();
    // Runs work(0) .. work(iterations - 1) side by side, on the calling thread and on the global
    // queue of `priority` (one helper per further core at most), and returns when every one has
    // run. Each index runs once; which thread takes which is not fixed.
    static void apply(std::size_t iterations, Priority priority, const std::function<void(std::size_t)>& work);

    const std::string& label() const { return label_; }
    bool isSerial() const { return serial_; }

    void async(Work work);
    // Runs work on the queue and waits for it; an exception it throws is rethrown here. On the
    // main queue from the main thread, and on a global queue, the work runs inline on the calling
    // thread. sync() onto a serial queue from its own thread would wait for itself forever: that
    // is an assertion failure.
    void sync(const Work& work);
    // Queues work after `seconds` on fnd::Clock.
    void after(double seconds, Work work);

    // Waits until everything queued so far has run (tests). On the main queue from the main
    // thread, runs the main loop until then.
    void drain();

    // Drops delayed work not yet handed to its queue (the main queue's goes with
    // RunLoop::resetForTesting()).
    static void resetForTesting();

    virtual ~DispatchQueue();

protected:
    DispatchQueue(std::string label, bool serial) : label_(std::move(label)), serial_(serial) {}

    // Hands work over to the queue's thread(s); `work` already carries everything it needs.
    virtual void enqueue(Work work) = 0;
    virtual void syncWork(const Work& work) = 0;
    virtual void drainWork() = 0;

    // Wraps work so that it keeps this queue alive and runs as this queue's (current()).
    Work wrap(Work work);

private:
    const std::string label_;
    const bool serial_;
};

// Runs `init` once per flag, even when called from several threads at once.
using OnceFlag = std::once_flag;
template <class F> void dispatchOnce(OnceFlag& flag, F&& init) {
    std::call_once(flag, std::forward<F>(init));
}

} // namespace fnd
