#include "Platform/Foundation/DispatchQueue.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using fnd::Clock;
using fnd::DispatchQueue;
using fnd::RunLoop;

namespace {

// Lets `count` parties meet; each waits for all the others, however long they take to come (a
// queue that runs its work one at a time never gets them together, and ctest's time-out names it).
class Rendezvous {
public:
    explicit Rendezvous(int count) : count_(count) {}
    bool arriveAndWait() {
        std::unique_lock lock(mutex_);
        if (++arrived_ == count_) all_.notify_all();
        all_.wait(lock, [&] { return arrived_ >= count_; });
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable all_;
    int count_;
    int arrived_ = 0;
};

} // namespace

TEST(DispatchQueue, SerialQueueRunsItsWorkInOrderOnOneThreadOfItsOwn) {
    auto queue = DispatchQueue::serial("com.tamblor.test.order");
    EXPECT_EQ(queue->label(), "com.tamblor.test.order");
    EXPECT_TRUE(queue->isSerial());
    std::vector<int> order;
    std::set<std::thread::id> threads;
    bool wasCurrent = true;
    // Two producers: each one's items must come out in its own order.
    std::thread other([&] {
        for (int i = 0; i < 500; ++i)
            queue->async([&, i] { order.push_back(1000 + i); });
    });
    for (int i = 0; i < 500; ++i)
        queue->async([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            wasCurrent = wasCurrent && DispatchQueue::current() == queue && !RunLoop::isMainThread();
        });
    other.join();
    queue->drain();
    ASSERT_EQ(order.size(), 1000u);
    std::vector<int> mine, theirs;
    for (int v : order)
        (v < 1000 ? mine : theirs).push_back(v);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(mine[i], i);
        EXPECT_EQ(theirs[i], 1000 + i);
    }
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_TRUE(wasCurrent);
}

TEST(DispatchQueue, GlobalQueuesRunTheirWorkConcurrently) {
    for (auto priority : {DispatchQueue::Priority::Background, DispatchQueue::Priority::Low,
                          DispatchQueue::Priority::Default, DispatchQueue::Priority::High}) {
        auto queue = DispatchQueue::global(priority);
        SCOPED_TRACE(queue->label());
        EXPECT_FALSE(queue->isSerial());
        EXPECT_EQ(queue, DispatchQueue::global(priority));
        constexpr int kParties = 6; // each blocks until all have started
        Rendezvous meeting(kParties);
        std::atomic<int> met{0};
        std::atomic<bool> allCurrent{true};
        for (int i = 0; i < kParties; ++i)
            queue->async([&] {
                if (DispatchQueue::current() != queue) allCurrent = false;
                if (meeting.arriveAndWait()) ++met;
            });
        queue->drain();
        EXPECT_EQ(met, kParties);
        EXPECT_TRUE(allCurrent);
    }
}

TEST(DispatchQueue, ApplyRunsEveryIndexOnceAndReturnsWhenAllHaveRun) {
    for (std::size_t iterations : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(200)}) {
        SCOPED_TRACE(iterations);
        std::vector<std::atomic<int>> runs(iterations);
        std::mutex lock;
        std::set<std::thread::id> threads;
        DispatchQueue::apply(iterations, DispatchQueue::Priority::High, [&](std::size_t i) {
            ++runs[i];
            std::lock_guard guard(lock);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < iterations; ++i)
            EXPECT_EQ(runs[i].load(), 1) << i;
        EXPECT_LE(threads.size(), std::max<std::size_t>(1, std::min<std::size_t>(iterations, std::thread::hardware_concurrency())));
    }
    // Side by side: two indexes that each wait for the other both finish.
    Rendezvous meeting(2);
    std::atomic<int> met{0};
    if (std::thread::hardware_concurrency() > 1) {
        DispatchQueue::apply(2, DispatchQueue::Priority::Default, [&](std::size_t) {
            if (meeting.arriveAndWait()) ++met;
        });
        EXPECT_EQ(met, 2);
    }
}

TEST(DispatchQueue, BackgroundWorkYieldsTheProcessorAndThreadsItStartsDoNot) {
    // Nice values of the threads that run the work: the background queue's are lower in priority
    // than the caller's (up to the limit of 19), the others' the same, also for a queue thread
    // that background work brings into being.
    const auto niceOfThread = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    const int mine = niceOfThread();
    for (auto priority : {DispatchQueue::Priority::Background, DispatchQueue::Priority::Low,
                          DispatchQueue::Priority::Default, DispatchQueue::Priority::High}) {
        auto queue = DispatchQueue::global(priority);
        std::atomic<int> seen{-100};
        queue->async([&] { seen = niceOfThread(); });
        queue->drain();
        const int expected = priority == DispatchQueue::Priority::Background ? std::min(19, mine + 10) : mine;
        EXPECT_EQ(seen.load(), expected) << queue->label();
    }
    std::atomic<int> started{-100};
    auto background = DispatchQueue::global(DispatchQueue::Priority::Background);
    background->async([&] {
        auto serial = DispatchQueue::serial("test.startedFromBackground");
        serial->async([&] { started = niceOfThread(); });
        serial->drain();
    });
    background->drain();
    EXPECT_EQ(started.load(), mine);

    // A serial queue asked for at background priority is lowered as the global one is, keeps its
    // order, and does not lower the threads it brings into being.
    auto lowSerial = DispatchQueue::serial("test.backgroundSerial", DispatchQueue::Priority::Background);
    auto highSerial = DispatchQueue::serial("test.highSerial", DispatchQueue::Priority::High);
    std::vector<int> order;
    std::atomic<int> lowNice{-100}, highNice{-100}, startedFromLow{-100};
    for (int i = 0; i < 5; ++i)
        lowSerial->async([&, i] {
            order.push_back(i);
            lowNice = niceOfThread();
        });
    lowSerial->async([&] {
        auto serial = DispatchQueue::serial("test.startedFromBackgroundSerial");
        serial->async([&] { startedFromLow = niceOfThread(); });
        serial->drain();
    });
    highSerial->async([&] { highNice = niceOfThread(); });
    lowSerial->drain();
    highSerial->drain();
    EXPECT_TRUE(lowSerial->isSerial());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(lowNice.load(), std::min(19, mine + 10));
    EXPECT_EQ(highNice.load(), mine);
    EXPECT_EQ(startedFromLow.load(), mine);
}

TEST(DispatchQueue, MainQueueRunsOnTheMainLoopAndInlineForWaitedWorkFromTheMainThread) {
    testsupport::ManualClock clock;
    auto main = DispatchQueue::main();
    EXPECT_EQ(DispatchQueue::current(), main);
    EXPECT_EQ(main->label(), "main");

    std::vector<std::string> order;
    main->async([&] { order.push_back("async"); });
    main->sync([&] { order.push_back("sync inline"); });
    EXPECT_EQ(order, (std::vector<std::string>{"sync inline"}));

    std::atomic<bool> workerDone{false};
    bool syncOnMain = false;
    std::thread worker([&] {
        EXPECT_EQ(DispatchQueue::current(), nullptr) << "a plain thread belongs to no queue";
        main->sync([&] { syncOnMain = RunLoop::isMainThread() && DispatchQueue::current() == main; });
        workerDone = true;
    });
    testsupport::turnMainLoopUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_TRUE(syncOnMain);
    EXPECT_EQ(order.front(), "sync inline");
    EXPECT_EQ(order.at(1), "async");
}

TEST(DispatchQueue, SyncWaitsForTheWorkAndPassesItsExceptionBack) {
    auto queue = DispatchQueue::serial("com.tamblor.test.sync");
    int value = 0;
    std::thread::id ranOn;
    queue->sync([&] {
        value = 42;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(value, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("failed"); }), std::runtime_error);
    queue->sync([&] { value = 7; }); // the queue survives the failed work
    EXPECT_EQ(value, 7);
}

TEST(DispatchQueue, SyncOntoTheSerialQueueItselfIsAnAssertionNotADeadlock) {
    auto queue = DispatchQueue::serial("com.tamblor.test.self");
    try {
        queue->sync([&] { queue->sync([] {}); });
        FAIL() << "the nested sync did not assert";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("com.tamblor.test.self"), std::string::npos)
            << failure.what();
    }
    // From a serial queue onto another one is fine.
    auto other = DispatchQueue::serial("com.tamblor.test.other");
    bool ran = false;
    queue->sync([&] { other->sync([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

// The statement of EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS sees no locals: the queue is a static.
static std::shared_ptr<DispatchQueue> assertingQueue;

TEST(DispatchQueue, AnAssertionInAsynchronousWorkFailsTheTestAndEndsOnlyThatWork) {
    for (auto queue : {DispatchQueue::serial("com.tamblor.test.assert"), DispatchQueue::global()}) {
        SCOPED_TRACE(queue->label());
        assertingQueue = queue;
        EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
            {
                assertingQueue->async([] { FND_ASSERT(false, "an invariant broken on a queue thread"); });
                assertingQueue->drain();
            },
            "an invariant broken on a queue thread");
        std::atomic<bool> ran{false};
        queue->async([&] { ran = true; });
        queue->drain();
        EXPECT_TRUE(ran) << "the queue stopped after the assertion";
    }
    assertingQueue.reset();
}

TEST(DispatchQueue, AfterRunsWhenTheClockIsAdvancedPastItsTime) {
    struct Case {
        const char* what;
        std::shared_ptr<DispatchQueue> queue;
        bool throughRunLoop; // advance with RunLoop::main().advance() or Clock::advance()
    };
    const std::vector<Case> cases = {
        {"main queue", DispatchQueue::main(), true},
        {"serial queue, run loop advance", DispatchQueue::serial("com.tamblor.test.after"), true},
        {"serial queue, clock advance", DispatchQueue::serial("com.tamblor.test.after2"), false},
        {"global queue, clock advance", DispatchQueue::global(DispatchQueue::Priority::Low), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ManualClock clock;
        auto advance = [&](double s) { c.throughRunLoop ? clock.advance(s) : Clock::advance(s); };
        std::atomic<double> ranAt{-1}, laterRanAt{-1};
        c.queue->after(2.0, [&] { ranAt = clock.elapsed(); });
        c.queue->after(3.0, [&] { laterRanAt = clock.elapsed(); });
        advance(1.5);
        c.queue->drain();
        EXPECT_EQ(ranAt, -1);
        advance(0.5);
        c.queue->drain();
        EXPECT_NEAR(ranAt, 2.0, 1e-9);
        EXPECT_EQ(laterRanAt, -1);
        advance(5.0);
        c.queue->drain();
        if (c.throughRunLoop && c.queue == DispatchQueue::main())
            EXPECT_NEAR(laterRanAt, 3.0, 1e-9) << "the main loop runs it at its due time";
        else
            EXPECT_GE(laterRanAt, 3.0);
    }
}

TEST(DispatchQueue, ResetDropsDelayedWorkNotYetDue) {
    testsupport::ManualClock clock;
    auto queue = DispatchQueue::serial("com.tamblor.test.reset");
    std::atomic<bool> ran{false};
    queue->after(1.0, [&] { ran = true; });
    DispatchQueue::resetForTesting();
    Clock::advance(2.0);
    queue->drain();
    EXPECT_FALSE(ran);
}

TEST(DispatchQueue, QueuedWorkKeepsItsQueueAliveUntilItHasRun) {
    std::weak_ptr<DispatchQueue> weak;
    std::mutex gate;
    std::unique_lock closed(gate);
    std::atomic<bool> ran{false};
    {
        auto queue = DispatchQueue::serial("com.tamblor.test.alive");
        weak = queue;
        queue->async([&] {
            std::lock_guard wait(gate);
            ran = true;
        });
    }
    EXPECT_FALSE(weak.expired());
    closed.unlock();
    testsupport::turnMainLoopUntil([&] { return weak.expired(); });
    EXPECT_TRUE(ran);
}

TEST(DispatchQueue, DispatchOnceRunsItsBlockOnceAcrossThreads) {
    fnd::OnceFlag flag;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { fnd::dispatchOnce(flag, [&] { ++runs; }); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(runs, 1);
}
