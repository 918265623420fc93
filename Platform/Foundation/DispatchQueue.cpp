#include "Platform/Foundation/DispatchQueue.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/PostAndWait.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fnd {
namespace {

constexpr int kMaxThreadsPerPool = 32;

thread_local DispatchQueue* runningQueue = nullptr;

// Runs one piece of work on a queue thread. The application's assertion handler aborts; one that
// throws instead (the test programs') ends only this piece of work, and the queue goes on.
void runOnQueueThread(const DispatchQueue::Work& work) {
    try {
        work();
    } catch (const AssertionFailure& failure) {
        assertionEscaped(failure);
    }
}

struct RunningAs {
    explicit RunningAs(DispatchQueue* queue) : previous(std::exchange(runningQueue, queue)) {}
    ~RunningAs() { runningQueue = previous; }
    DispatchQueue* previous;
};

// ---- the queue threads, and stopping them when the process ends ----

// Queue threads are fnd::Thread's, so Thread::endAll() wakes and joins them: from then on queues
// take no work, work not yet started is dropped and running work is waited for.
bool exiting() {
    return Thread::isEnding();
}

// ---- priorities ----
// The background queue's threads run at a lower priority (a higher nice value), as background
// work does on the platform: the user's work on the main thread and the other queues is not
// slowed by a batch of pictures being made. A new thread inherits its creator's priority, so
// queue threads asked for by lowered threads are started by a starter thread that keeps the
// process's own.

thread_local bool lowered = false;

void lowerThisThread() {
    const id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread); // -1 is a valid answer
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(19, current + 10));
    lowered = true;
}

class Starter {
public:
    // Made before the first background thread starts, so from a thread of the process's own
    // priority; never destroyed.
    static Starter& shared() {
        static Starter* starter = new Starter;
        return *starter;
    }
    void start(std::function<void()> launch) {
        {
            std::lock_guard lock(mutex_);
            launches_.push_back(std::move(launch));
        }
        wake_.notify_one();
    }

private:
    Starter() {
        auto wake = [this] {
            { std::lock_guard lock(mutex_); }
            wake_.notify_all();
        };
        Thread::detach(
            [this] {
                Thread::current()->setName("queue starter");
                std::unique_lock lock(mutex_);
                while (true) {
                    wake_.wait(lock, [&] { return !launches_.empty() || exiting(); });
                    if (exiting()) return;
                    auto launch = std::move(launches_.front());
                    launches_.pop_front();
                    lock.unlock();
                    launch();
                    lock.lock();
                }
            },
            wake);
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> launches_;
};

// Starts a queue thread running `body`; `wake` makes it notice that the process is ending.
// Returns false (and starts nothing) once the process is ending.
bool startQueueThread(std::function<void()> wake, std::function<void()> body) {
    if (exiting()) return false;
    auto launch = [wake = std::move(wake), body = std::move(body)]() mutable {
        Thread::detach(std::move(body), std::move(wake));
    };
    if (lowered)
        Starter::shared().start(std::move(launch));
    else
        launch();
    return true;
}

// ---- serial queues ----

class SerialQueue : public DispatchQueue {
public:
    SerialQueue(std::string label, bool background) : DispatchQueue(std::move(label), true) {
        auto worker = worker_;
        auto wake = [worker] {
            { std::lock_guard lock(worker->mutex); }
            worker->wake.notify_all();
        };
        if (background) Starter::shared();
        startQueueThread(wake, [worker, name = this->label(), background] {
            worker->thread = std::this_thread::get_id();
            Thread::current()->setName(name);
            if (background) lowerThisThread();
            worker->run();
        });
    }

    ~SerialQueue() override {
        {
            std::lock_guard lock(worker_->mutex);
            worker_->released = true;
        }
        worker_->wake.notify_all();
    }

protected:
    void enqueue(Work work) override {
        {
            std::lock_guard lock(worker_->mutex);
            if (exiting()) return;
            worker_->queue.push_back(std::move(work));
        }
        worker_->wake.notify_all();
    }

    void syncWork(const Work& work) override {
        FND_ASSERT(std::this_thread::get_id() != worker_->thread.load(),
                   "sync() onto the serial queue \"" + label() +
                       "\" from its own work would wait for itself forever (use async(), or call the work "
                       "directly)");
        postAndWait([this](Work job) { enqueue(wrap(std::move(job))); }, work);
    }

    void drainWork() override {
        syncWork([] {});
    }

private:
    // Shared with the queue's thread, which outlives the queue object by the time it takes to
    // notice that the queue is gone.
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Work> queue;
        bool released = false;
        std::atomic<std::thread::id> thread{};

        void run() {
            while (true) {
                Work work;
                {
                    std::unique_lock lock(mutex);
                    wake.wait(lock, [&] { return !queue.empty() || released || exiting(); });
                    if (exiting()) break;
                    if (queue.empty()) return; // released and done
                    work = std::move(queue.front());
                    queue.pop_front();
                }
                runOnQueueThread(work);
            }
            // Exiting: drop what never started (it may hold this queue; outside the lock).
            std::deque<Work> dropped;
            {
                std::lock_guard lock(mutex);
                dropped.swap(queue);
            }
        }
    };
    std::shared_ptr<Worker> worker_ = std::make_shared<Worker>();
};

// ---- global queues ----

const char* priorityName(DispatchQueue::Priority priority) {
    switch (priority) {
    case DispatchQueue::Priority::Background:
        return "background";
    case DispatchQueue::Priority::Low:
        return "low";
    case DispatchQueue::Priority::Default:
        return "default";
    case DispatchQueue::Priority::High:
        return "high";
    }
    return "default";
}

class GlobalQueue : public DispatchQueue {
public:
    explicit GlobalQueue(Priority priority)
        : DispatchQueue(std::string("global-") + priorityName(priority), false), priority_(priority) {}

protected:
    void enqueue(Work work) override {
        bool spawn = false;
        {
            std::lock_guard lock(mutex_);
            if (exiting()) return;
            const auto seq = nextSeq_++;
            inFlight_.insert(seq);
            queue_.emplace_back(seq, std::move(work));
            spawn = queue_.size() > static_cast<std::size_t>(idle_) && threads_ < kMaxThreadsPerPool;
            if (spawn) ++threads_;
        }
        if (spawn) startWorker();
        wake_.notify_all();
    }

    void syncWork(const Work& work) override {
        RunningAs running(this);
        work();
    }

    void drainWork() override {
        FND_ASSERT(runningQueue != this,
                   "drain() of the queue \"" + label() + "\" from its own work would wait for itself");
        std::unique_lock lock(mutex_);
        const auto upTo = nextSeq_;
        finished_.wait(lock, [&] { return inFlight_.empty() || *inFlight_.begin() >= upTo; });
    }

private:
    void startWorker() {
        const int number = ++started_;
        auto wake = [this] {
            { std::lock_guard lock(mutex_); }
            wake_.notify_all();
        };
        // The global queues live for the whole process, so the thread may keep `this`.
        const bool background = priority_ == Priority::Background;
        if (background) Starter::shared();
        const bool started = startQueueThread(wake, [this, number, background] {
            Thread::current()->setName(label() + " " + std::to_string(number));
            if (background) lowerThisThread();
            run();
        });
        if (!started) {
            std::lock_guard lock(mutex_);
            --threads_;
        }
    }

    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            ++idle_;
            wake_.wait(lock, [&] { return !queue_.empty() || exiting(); });
            --idle_;
            if (exiting()) break;
            auto [seq, work] = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            runOnQueueThread(work);
            work = nullptr; // release what it holds before saying it is done
            lock.lock();
            inFlight_.erase(seq);
            finished_.notify_all();
        }
        --threads_;
        std::deque<std::pair<std::uint64_t, Work>> dropped;
        dropped.swap(queue_);
        lock.unlock();
    }

    const Priority priority_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::pair<std::uint64_t, Work>> queue_;
    std::set<std::uint64_t> inFlight_; // queued or running
    std::uint64_t nextSeq_ = 0;
    int threads_ = 0;
    int idle_ = 0;
    int started_ = 0;
};

// ---- the main queue ----

class MainQueue : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("main", true) {}

protected:
    void enqueue(Work work) override { RunLoop::main().perform(std::move(work)); }

    void syncWork(const Work& work) override {
        if (RunLoop::isMainThread()) {
            RunningAs running(this);
            work();
            return;
        }
        RunLoop::main().performAndWait(wrap(work));
    }

    void drainWork() override {
        if (!RunLoop::isMainThread()) {
            RunLoop::main().performAndWait([] {});
            return;
        }
        auto done = std::make_shared<bool>(false);
        RunLoop::main().perform([done] { *done = true; });
        RunLoop::main().runUntil([&] { return *done; }, std::numeric_limits<double>::max());
    }
};

// ---- delayed work on queues other than the main one ----

// Holds after() work until it is due. On the real clock its own thread sleeps until the earliest
// is due; on the manual clock a clock observer hands over what became due, on the thread that
// moved the clock. Never destroyed.
class DelayedWork {
public:
    static DelayedWork& shared() {
        static DelayedWork* made = [] {
            auto* d = new DelayedWork;
            Clock::addChangeObserver([d] { d->clockChanged(); });
            return d;
        }();
        return *made;
    }

    void add(double deadline, std::shared_ptr<DispatchQueue> queue, DispatchQueue::Work work) {
        bool start = false;
        {
            std::lock_guard lock(mutex_);
            pending_.emplace(std::make_pair(deadline, nextSeq_++), Item{std::move(queue), std::move(work)});
            ++changes_;
            start = !threadStarted_;
            threadStarted_ = true;
        }
        if (start) {
            auto wake = [this] {
                { std::lock_guard lock(mutex_); }
                changed_.notify_all();
            };
            startQueueThread(wake, [this] {
                Thread::current()->setName("delayed work");
                run();
            });
        }
        changed_.notify_all();
    }

    void clear() {
        std::map<std::pair<double, std::uint64_t>, Item> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(pending_);
    }

private:
    struct Item {
        std::shared_ptr<DispatchQueue> queue;
        DispatchQueue::Work work;
    };

    void clockChanged() {
        {
            std::lock_guard lock(mutex_);
            ++changes_;
        }
        changed_.notify_all();
        handOverDue(true);
    }

    // Hands every due item to its queue, earliest first. On the manual clock only the thread that
    // moves the clock does this, so the work is queued before that thread goes on.
    void handOverDue(bool clockMoved) {
        std::vector<Item> due;
        {
            std::lock_guard lock(mutex_);
            if (clockMoved != Clock::isManual()) return;
            const double now = Clock::now();
            while (!pending_.empty() && pending_.begin()->first.first <= now) {
                due.push_back(std::move(pending_.begin()->second));
                pending_.erase(pending_.begin());
            }
        }
        for (auto& item : due)
            item.queue->async(std::move(item.work));
    }

    void run() {
        while (!exiting()) {
            handOverDue(false);
            std::unique_lock lock(mutex_);
            const auto seen = changes_;
            auto woken = [&] { return changes_ != seen || exiting(); };
            if (pending_.empty() || Clock::isManual()) {
                changed_.wait(lock, woken);
            } else {
                const double wait = pending_.begin()->first.first - Clock::now();
                changed_.wait_for(lock, std::chrono::duration<double>(std::max(wait, 0.0)), woken);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<double, std::uint64_t>, Item> pending_;
    std::uint64_t nextSeq_ = 0;
    std::uint64_t changes_ = 0;
    bool threadStarted_ = false;
};

} // namespace

// ---- DispatchQueue ----

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label), false);
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label, Priority priority) {
    return std::make_shared<SerialQueue>(std::move(label), priority == Priority::Background);
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(Priority priority) {
    // Never destroyed: their threads run for the whole process.
    static auto* queues = new std::array<std::shared_ptr<DispatchQueue>, 4>{
        std::make_shared<GlobalQueue>(Priority::Background), std::make_shared<GlobalQueue>(Priority::Low),
        std::make_shared<GlobalQueue>(Priority::Default), std::make_shared<GlobalQueue>(Priority::High)};
    return (*queues)[static_cast<std::size_t>(priority)];
}

void DispatchQueue::apply(std::size_t iterations, Priority priority, const std::function<void(std::size_t)>& work) {
    struct Run {
        std::size_t iterations;
        const std::function<void(std::size_t)>* work;
        std::atomic<std::size_t> next{0};
        std::mutex lock;
        std::condition_variable finished;
        std::size_t done = 0; // under lock
    };
    auto run = std::make_shared<Run>();
    run->iterations = iterations;
    run->work = &work;
    // Each taker runs the next index nobody took; a helper that starts late finds none and never
    // touches `work`, which lives only until this call returns.
    const auto take = [](Run& r) {
        for (std::size_t i; (i = r.next++) < r.iterations;) {
            (*r.work)(i);
            std::lock_guard guard(r.lock);
            if (++r.done == r.iterations) r.finished.notify_all();
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = iterations == 0 ? 0 : std::min(cores, iterations) - 1;
    for (std::size_t i = 0; i < helpers; ++i)
        global(priority)->async([run, take] { take(*run); });
    take(*run);
    std::unique_lock guard(run->lock);
    run->finished.wait(guard, [&] { return run->done == run->iterations; });
}

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::current() {
    if (runningQueue) return runningQueue->shared_from_this();
    if (RunLoop::isMainThread()) return main();
    return nullptr;
}

DispatchQueue::Work DispatchQueue::wrap(Work work) {
    return [self = shared_from_this(), work = std::move(work)] {
        RunningAs running(self.get());
        work();
    };
}

void DispatchQueue::async(Work work) {
    enqueue(wrap(std::move(work)));
}

void DispatchQueue::sync(const Work& work) {
    syncWork(work);
}

void DispatchQueue::after(double seconds, Work work) {
    if (this == main().get()) {
        RunLoop::main().performAfterDelay(seconds, wrap(std::move(work)));
        return;
    }
    if (!(seconds > 0)) {
        async(std::move(work));
        return;
    }
    DelayedWork::shared().add(Clock::now() + seconds, shared_from_this(), std::move(work));
}

void DispatchQueue::drain() {
    drainWork();
}

void DispatchQueue::resetForTesting() {
    DelayedWork::shared().clear();
}

} // namespace fnd
