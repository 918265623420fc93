#include "Platform/Graphics/DisplayLink.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

TEST(DisplayLink, CallsEveryFrameIntervalWhileScheduledAndNotPaused) {
    testsupport::ManualClock clock;
    int calls = 0;
    auto link = gfx::DisplayLink::make([&](gfx::DisplayLink&) { ++calls; });
    link->setFrameInterval(6); // ten times a second
    clock.advance(1);
    EXPECT_EQ(calls, 0) << "not on a run loop yet";
    link->addToRunLoop(fnd::RunLoop::main());
    clock.advance(1.0 + 1e-6);
    EXPECT_EQ(calls, 10);
    link->setPaused(true);
    clock.advance(1);
    EXPECT_EQ(calls, 10);
    link->setPaused(false);
    link->setFrameInterval(0);
    EXPECT_EQ(link->frameInterval(), 1);
    clock.advance(0.5 + 1e-6);
    EXPECT_EQ(calls, 40);
    link->invalidate();
    clock.advance(1);
    EXPECT_EQ(calls, 40);
    EXPECT_FALSE(link->isValid());
}
