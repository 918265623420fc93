#include "Platform/Foundation/Thread.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using fnd::Clock;
using fnd::Thread;

namespace {

// Moves the manual clock a second at a time until `done` holds: sleepers on other threads wake
// whenever they started sleeping.
void advanceUntil(const std::atomic<bool>& done) {
    while (!done) {
        Clock::advance(1.0);
        std::this_thread::yield();
    }
}

} // namespace

TEST(Thread, DetachedThreadSeesItsOwnHandleAndStopsWhenCancelled) {
    testsupport::ManualClock clock;
    std::promise<std::shared_ptr<Thread>> inside;
    std::atomic<bool> finished{false};
    std::atomic<int> rounds{0};
    auto handle = Thread::detach([&] {
        EXPECT_FALSE(Thread::isMainThread());
        while (!Thread::current()->isCancelled()) {
            if (++rounds == 1) inside.set_value(Thread::current());
            Thread::sleepFor(0.5);
        }
        finished = true;
    });
    EXPECT_EQ(inside.get_future().get(), handle); // and it has begun its first round
    EXPECT_FALSE(handle->isCancelled());
    handle->cancel();
    EXPECT_TRUE(handle->isCancelled());
    advanceUntil(finished);
    EXPECT_GE(rounds, 1);
}

TEST(Thread, SleepOnTheManualClockLastsUntilTheClockHasMovedThatFar) {
    testsupport::ManualClock clock;
    std::atomic<bool> finished{false};
    std::atomic<double> slept{0};
    Thread::detach([&] {
        const double start = Clock::now();
        Thread::sleepFor(5.0);
        slept = Clock::now() - start;
        finished = true;
    });
    advanceUntil(finished);
    EXPECT_GE(slept, 5.0);
}

TEST(Thread, DescriptionsTellThreadsApartAndStayTheSame) {
    auto main = Thread::current();
    EXPECT_TRUE(Thread::isMainThread());
    EXPECT_TRUE(main->isMain());
    EXPECT_EQ(main->number(), 1);
    EXPECT_EQ(main->name(), "main");
    EXPECT_EQ(Thread::current(), main);

    std::map<std::string, int> byDescription;
    byDescription[main->description()] = 1;
    std::string plainFirst, plainAgain, named, queueThread;
    int plainNumber = 0;
    std::thread plain([&] {
        plainFirst = Thread::current()->description();
        plainAgain = Thread::current()->description();
        plainNumber = Thread::current()->number();
        Thread::current()->setName("worker");
        named = Thread::current()->description();
    });
    plain.join();
    auto queue = fnd::DispatchQueue::serial("com.tamblor.test.thread");
    queue->sync([&] { queueThread = Thread::current()->description(); });

    EXPECT_EQ(plainFirst, plainAgain);
    EXPECT_GT(plainNumber, 1);
    EXPECT_NE(named.find("'worker'"), std::string::npos) << named;
    EXPECT_NE(queueThread.find("com.tamblor.test.thread"), std::string::npos) << queueThread;
    EXPECT_NE(main->description().find("'main'"), std::string::npos) << main->description();
    for (const auto& d : {plainFirst, queueThread})
        EXPECT_EQ(byDescription.count(d), 0u) << d;
}

// The process ending (Thread::endAll, run by main before it returns) stops every kind of thread
// the code starts and joins it: a queue's running work is waited for and the work queued behind it
// dropped (what it holds let go), a sleeper and a waiting thread are woken, a thread waiting for
// the main thread is answered. Queues take nothing afterwards. Run in a child process, as the end
// cannot be undone.
TEST(ThreadDeathTest, EndingTheProcessStopsAndJoinsEveryThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto endAll = [] {
        std::atomic<bool> runningEnded{false}, droppedRan{false}, droppedReleased{false}, sleeperEnded{false},
            waiterEnded{false}, askerAnswered{false}, lateRan{false};
        std::promise<void> running;
        auto queue = fnd::DispatchQueue::serial("ending");
        queue->async([&] {
            running.set_value();
            while (!Thread::current()->isCancelled())
                std::this_thread::yield();
            runningEnded = true;
        });
        auto held = std::shared_ptr<int>(new int(1), [&](int* p) {
            droppedReleased = true;
            delete p;
        });
        queue->async([&, held] { droppedRan = true; });
        held.reset();
        running.get_future().wait();

        Thread::detach([&] {
            Thread::sleepFor(1000);
            sleeperEnded = true;
        });
        std::mutex mutex;
        std::condition_variable wake;
        Thread::detach(
            [&] {
                std::unique_lock lock(mutex);
                wake.wait(lock, [] { return Thread::isEnding(); });
                waiterEnded = true;
            },
            [&] {
                { std::lock_guard lock(mutex); }
                wake.notify_all();
            });
        Thread::detach([&] {
            while (!Thread::current()->isCancelled())
                std::this_thread::yield();
            fnd::RunLoop::main().performAndWait([&] { askerAnswered = true; });
        });

        const auto left = Thread::endAll(10);
        queue->async([&] { lateRan = true; });
        queue.reset();
        const bool clean = left.empty() && Thread::runningCount() == 0 && runningEnded && !droppedRan &&
                           droppedReleased && sleeperEnded && waiterEnded && askerAnswered && !lateRan;
        std::fprintf(stderr, "%s\n", clean ? "all ended" : "threads left");
        std::exit(clean ? 0 : 1);
    };
    // The child ends by std::exit, past the test program's own clean-up: its sandbox goes in a
    // folder this process removes.
    testsupport::TempDir childTmp;
    const char* before = std::getenv("TAMBLOR_TEST_TMP");
    const std::string restore = before ? before : "";
    ::setenv("TAMBLOR_TEST_TMP", childTmp.path().c_str(), 1);
    EXPECT_EXIT(endAll(), ::testing::ExitedWithCode(0), "all ended");
    if (before) ::setenv("TAMBLOR_TEST_TMP", restore.c_str(), 1);
    else ::unsetenv("TAMBLOR_TEST_TMP");
}
