#include "Platform/Foundation/RunLoop.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using fnd::Clock;
using fnd::RunLoop;
using fnd::Timer;

namespace {

// Records what fired and when (seconds since the fixture started).
struct Log {
    explicit Log(const testsupport::ManualClock& c) : clock(c) {}
    const testsupport::ManualClock& clock;
    std::vector<std::string> names;
    std::vector<double> times;

    std::function<void()> entry(std::string name) {
        return [this, name] {
            names.push_back(name);
            times.push_back(clock.elapsed());
        };
    }
    Timer::Block timerEntry(std::string name) {
        return [this, name](Timer&) {
            names.push_back(name);
            times.push_back(clock.elapsed());
        };
    }
};

using Names = std::vector<std::string>;

// Fire times, to the precision of doubles near the manual clock's start.
auto Times(std::vector<double> expected) {
    return testing::Pointwise(testing::DoubleNear(1e-9), expected);
}

} // namespace

TEST(RunLoop, TimersAndDelayedCallsFireInTimeOrderAtTheirDueTimes) {
    testsupport::ManualClock clock;
    Log log(clock);
    auto& loop = RunLoop::main();
    auto late = Timer::scheduled(0.5, false, log.timerEntry("timer 0.5"));
    loop.performAfterDelay(0.2, log.entry("call 0.2 first"));
    auto early = Timer::scheduled(0.3, false, log.timerEntry("timer 0.3"));
    loop.performAfterDelay(0.2, log.entry("call 0.2 second"));
    loop.performAfterDelay(1.0, log.entry("call 1.0"));
    loop.performAfterDelay(1.5, log.entry("call 1.5"));
    EXPECT_EQ(loop.scheduledCount(), 6u);

    EXPECT_EQ(loop.runPending(), 0) << "nothing is due before time moves";
    clock.advance(1.0);
    EXPECT_EQ(log.names, (Names{"call 0.2 first", "call 0.2 second", "timer 0.3", "timer 0.5", "call 1.0"}));
    EXPECT_THAT(log.times, Times({0.2, 0.2, 0.3, 0.5, 1.0}));
    EXPECT_NEAR(clock.elapsed(), 1.0, 1e-9);
    EXPECT_FALSE(late->isValid()) << "a one-shot timer is done once it fired";
    EXPECT_FALSE(early->isValid());
    EXPECT_EQ(loop.scheduledCount(), 1u);

    clock.advance(0.5);
    EXPECT_EQ(log.names.back(), "call 1.5");
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(RunLoop, CancellationRemovesExactlyTheMatchingDelayedCalls) {
    int viewer = 0, header = 0;
    struct Case {
        const char* what;
        std::function<void(RunLoop&)> cancel;
        Names remaining;
    };
    const std::vector<Case> cases = {
        {"by target",
         [&](RunLoop& l) { l.cancelPreviousPerformRequests(&viewer); },
         {"header show 1", "anonymous"}},
        {"by target and selector",
         [&](RunLoop& l) { l.cancelPreviousPerformRequests(&viewer, "show"); },
         {"viewer hide 1", "header show 1", "anonymous"}},
        {"by target, selector and argument",
         [&](RunLoop& l) { l.cancelPreviousPerformRequests(&viewer, "show", fnd::Value(2)); },
         {"viewer show 1", "viewer show text 2", "viewer hide 1", "header show 1", "anonymous"}},
        {"argument of another type",
         [&](RunLoop& l) { l.cancelPreviousPerformRequests(&viewer, "hide", "1"); },
         {"viewer show 1", "viewer show 2", "viewer show text 2", "viewer hide 1", "header show 1",
          "anonymous"}},
        {"selector of another target",
         [&](RunLoop& l) { l.cancelPreviousPerformRequests(&header, "hide"); },
         {"viewer show 1", "viewer show 2", "viewer show text 2", "viewer hide 1", "header show 1",
          "anonymous"}},
        {"no target",
         [&](RunLoop& l) { l.cancelPreviousPerformRequests(nullptr); },
         {"viewer show 1", "viewer show 2", "viewer show text 2", "viewer hide 1", "header show 1",
          "anonymous"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ManualClock clock;
        Log log(clock);
        auto& loop = RunLoop::main();
        loop.performAfterDelay(0.1, &viewer, "show", 1, log.entry("viewer show 1"));
        loop.performAfterDelay(0.2, &viewer, "show", 2, log.entry("viewer show 2"));
        loop.performAfterDelay(0.3, &viewer, "show", "2", log.entry("viewer show text 2"));
        loop.performAfterDelay(0.4, &viewer, "hide", 1, log.entry("viewer hide 1"));
        loop.performAfterDelay(0.5, &header, "show", 1, log.entry("header show 1"));
        loop.performAfterDelay(0.6, log.entry("anonymous"));
        c.cancel(loop);
        EXPECT_EQ(loop.scheduledCount(), c.remaining.size());
        clock.advance(1.0);
        EXPECT_EQ(log.names, c.remaining);
    }
}

TEST(RunLoop, RepeatingTimersKeepTheirBeatOverAnAdvance) {
    testsupport::ManualClock clock;
    Log log(clock);
    auto tick = Timer::scheduled(0.25, true, log.timerEntry("tick"));
    clock.advance(1.0);
    EXPECT_THAT(log.times, Times({0.25, 0.5, 0.75, 1.0}));
    clock.advance(0.2);
    EXPECT_EQ(log.times.size(), 4u);
    EXPECT_TRUE(tick->isValid());
    EXPECT_NEAR(tick->fireTime() - Clock::now(), 0.05, 1e-9);

    // Time that moved past several beats without the loop running gives one late fire, and the
    // timer stays on its beat afterwards.
    Clock::advance(1.0);
    EXPECT_EQ(RunLoop::main().runPending(), 1);
    EXPECT_EQ(log.times.size(), 5u);
    EXPECT_NEAR(tick->fireTime() - Clock::now(), 2.25 - 2.2, 1e-9);

    tick->invalidate();
    EXPECT_FALSE(tick->isValid());
    EXPECT_EQ(RunLoop::main().scheduledCount(), 0u);
    clock.advance(5.0);
    EXPECT_EQ(log.times.size(), 5u);
}

TEST(RunLoop, TimerInvalidatedInsideItsBlockStops) {
    testsupport::ManualClock clock;
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(1.0, true, [&](Timer& t) {
            if (++fired == 3) t.invalidate();
        });
        weak = timer;
    }
    EXPECT_FALSE(weak.expired()) << "the loop keeps a scheduled timer alive";
    clock.advance(10.0);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(weak.expired()) << "an invalidated timer is released by its loop";
    EXPECT_EQ(RunLoop::main().scheduledCount(), 0u);
}

TEST(RunLoop, OneShotTimerFiresOnceAndNotAtAllWhenInvalidatedEarly) {
    testsupport::ManualClock clock;
    int once = 0, never = 0, byHand = 0;
    auto t1 = Timer::scheduled(0.5, false, [&](Timer&) { ++once; });
    auto t2 = Timer::scheduled(0.5, false, [&](Timer&) { ++never; });
    auto t3 = Timer::scheduled(0.5, false, [&](Timer&) { ++byHand; });
    t2->invalidate();
    t3->fire();
    EXPECT_EQ(byHand, 1);
    EXPECT_FALSE(t3->isValid()) << "firing a one-shot timer by hand ends it";
    clock.advance(2.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(byHand, 1);
    t1->fire();
    EXPECT_EQ(once, 1) << "an invalid timer does not fire";
}

TEST(RunLoop, CallsScheduledByCallbacksDuringAnAdvanceFireInItWhenDue) {
    testsupport::ManualClock clock;
    Log log(clock);
    auto& loop = RunLoop::main();
    loop.performAfterDelay(0.2, [&] {
        log.entry("first")();
        Timer::scheduled(0.3, false, log.timerEntry("timer from first"));
        loop.performAfterDelay(0.0, log.entry("at once from first"));
        loop.performAfterDelay(0.9, log.entry("beyond the window"));
    });
    loop.performAfterDelay(0.4, log.entry("second"));
    clock.advance(1.0);
    EXPECT_EQ(log.names, (Names{"first", "at once from first", "second", "timer from first"}));
    EXPECT_THAT(log.times, Times({0.2, 0.2, 0.4, 0.5}));
    EXPECT_EQ(loop.scheduledCount(), 1u);
    clock.advance(0.1);
    EXPECT_EQ(log.names.back(), "beyond the window");
    EXPECT_NEAR(log.times.back(), 1.1, 1e-9);
}

TEST(RunLoop, QueuedWorkRunsInOrderAndWorkQueuedByItWaitsForTheNextPass) {
    testsupport::ManualClock clock;
    auto& loop = RunLoop::main();
    std::vector<int> order;
    loop.perform([&] {
        order.push_back(1);
        loop.perform([&] { order.push_back(3); }); // must not deadlock
    });
    loop.perform([&] { order.push_back(2); });
    EXPECT_EQ(loop.runPending(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.runPending(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loop.runPending(), 0);
}

TEST(RunLoop, WaitedCallFromTheMainThreadRunsInline) {
    testsupport::ManualClock clock;
    std::vector<std::string> order;
    fnd::performOnMainThread([&] { order.push_back("queued"); });
    fnd::performOnMainThreadAndWait([&] { order.push_back("waited"); });
    EXPECT_EQ(order, (std::vector<std::string>{"waited"})) << "ran at once, ahead of queued work";
    RunLoop::main().runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"waited", "queued"}));
}

TEST(RunLoop, WaitedCallFromAWorkerRunsOnTheMainThreadWhileTheWorkerWaits) {
    testsupport::ManualClock clock;
    EXPECT_TRUE(RunLoop::isMainThread());
    std::atomic<bool> ranOnMain{false}, workerReturned{false}, returnedBeforeRun{false};
    std::string error;
    std::thread worker([&] {
        EXPECT_FALSE(RunLoop::isMainThread());
        fnd::performOnMainThreadAndWait([&] {
            ranOnMain = RunLoop::isMainThread();
            returnedBeforeRun = workerReturned.load();
        });
        try {
            fnd::performOnMainThreadAndWait([] { throw std::runtime_error("failed on main"); });
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        workerReturned = true;
    });
    testsupport::turnMainLoopUntil([&] { return workerReturned.load(); });
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_FALSE(returnedBeforeRun);
    EXPECT_EQ(error, "failed on main") << "the work's exception reaches the waiting thread";
}

TEST(RunLoop, WaitedCallReturnsWhenTheLoopDropsIt) {
    testsupport::ManualClock clock;
    std::atomic<bool> ran{false}, released{false};
    std::thread worker([&] {
        fnd::performOnMainThreadAndWait([&] { ran = true; });
        released = true;
    });
    // The main loop never runs here: it only drops its work until the worker is let go.
    while (!released) {
        RunLoop::resetForTesting();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_FALSE(ran);
}

TEST(RunLoop, RunReturnsWhenStoppedFromAnotherThreadOrWhenStoppedEarly) {
    testsupport::ManualClock clock;
    auto& loop = RunLoop::main();
    bool ranWork = false;
    std::thread worker([&] {
        loop.perform([&] { ranWork = true; });
        loop.stop();
    });
    loop.run();
    worker.join();
    EXPECT_TRUE(ranWork) << "work queued before stop() runs before run() returns";

    loop.stop();
    loop.run(); // a stop that came first is not lost
    SUCCEED();
}

TEST(RunLoop, LoopOfAnotherThreadWakesWhenTheManualClockMoves) {
    testsupport::ManualClock clock;
    std::promise<double> scheduled;
    double firedAt = 0;
    std::thread worker([&] {
        auto& loop = RunLoop::current();
        EXPECT_NE(&loop, &RunLoop::main());
        auto timer = Timer::scheduled(2.0, false, [&](Timer&) {
            firedAt = Clock::now();
            loop.stop();
        });
        scheduled.set_value(timer->fireTime());
        loop.run();
    });
    const double due = scheduled.get_future().get();
    Clock::advanceTo(due - 1.0);
    Clock::advanceTo(due);
    worker.join();
    EXPECT_DOUBLE_EQ(firedAt, due);
}

TEST(RunLoop, RunUntilFiresDueTimersAndGivesUpAfterItsTimeout) {
    testsupport::ManualClock clock;
    bool fired = false;
    Timer::scheduled(1.0, false, [&](Timer&) { fired = true; });
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired; }, 0.0));
    Clock::advance(1.0);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 0.0));
}

TEST(RunLoop, ResetDropsQueuedWorkTimersAndDelayedCalls) {
    testsupport::ManualClock clock;
    int ran = 0;
    auto& loop = RunLoop::main();
    loop.perform([&] { ++ran; });
    loop.performAfterDelay(0.1, [&] { ++ran; });
    auto timer = Timer::scheduled(0.1, true, [&](Timer&) { ++ran; });
    RunLoop::resetForTesting();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.scheduledCount(), 0u);
    clock.advance(1.0);
    EXPECT_EQ(ran, 0);
}

TEST(RunLoop, AdvanceNeedsTheManualClock) {
    Clock::useRealClock();
    EXPECT_THROW(RunLoop::main().advance(1.0), fnd::AssertionFailure);
}
