#include "Platform/Foundation/Clock.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using fnd::Clock;
using fnd::Date;

TEST(Clock, ManualClockMovesBothTimeLinesOnlyWhenAdvanced) {
    testsupport::ManualClock clock(Date::fromUnix(1'600'000'000));
    EXPECT_TRUE(Clock::isManual());
    EXPECT_EQ(Clock::now(), Clock::kManualStart);
    EXPECT_EQ(Date::now(), Date::fromUnix(1'600'000'000));
    EXPECT_EQ(Clock::date(), Date::now());

    Clock::advance(2.5);
    EXPECT_EQ(Clock::now(), Clock::kManualStart + 2.5);
    EXPECT_EQ(Date::now(), Date::fromUnix(1'600'000'002.5));

    Clock::advanceTo(Clock::kManualStart + 1.0); // never backwards
    Clock::advance(-1.0);
    EXPECT_EQ(Clock::now(), Clock::kManualStart + 2.5);
    Clock::advanceTo(Clock::kManualStart + 4.0);
    EXPECT_EQ(Clock::now(), Clock::kManualStart + 4.0);
    EXPECT_EQ(Date::now(), Date::fromUnix(1'600'000'004));
}

TEST(Clock, RealClockIsBackWhenTheTestEnds) {
    {
        testsupport::ManualClock clock;
        Clock::advance(1000);
    }
    EXPECT_FALSE(Clock::isManual());
    const Date wall = Date::now();
    EXPECT_GT(wall.unixSeconds(), 1'700'000'000.0); // this code was written after that date
    const double a = Clock::now();
    EXPECT_LE(a, Clock::now());
    Clock::advance(1000); // the real clock cannot be moved
    EXPECT_LT(Clock::now() - a, 100.0);
}

TEST(Clock, SleeperOnTheManualClockWakesOnceAnotherThreadAdvancesPastItsDeadline) {
    testsupport::ManualClock clock;
    const double deadline = Clock::now() + 5.0;
    std::atomic<double> wokeAt{0};
    std::thread sleeper([&] {
        Clock::sleepUntil(deadline);
        wokeAt = Clock::now();
    });
    Clock::advance(2.0);
    Clock::advance(2.0);
    EXPECT_EQ(wokeAt.load(), 0.0) << "still short of the deadline";
    Clock::advance(1.0);
    sleeper.join();
    EXPECT_EQ(wokeAt.load(), deadline);
}

TEST(Clock, SwitchingClocksWakesEverySleeper) {
    testsupport::ManualClock clock;
    std::thread sleeper([] { Clock::sleepUntil(Clock::now() + 1e9); });
    // Whether the switch comes before or after the sleeper starts waiting, it must come back:
    // keep switching until it does.
    std::atomic<bool> back{false};
    std::thread joiner([&] {
        sleeper.join();
        back = true;
    });
    while (!back) {
        Clock::useRealClock();
        Clock::useManualClock();
        std::this_thread::yield();
    }
    joiner.join();
    SUCCEED();
}
