// The load cycle's state on its own: how a request joins a running load or asks for one more after
// it, and how a hold on loads keeps a held-back load for the moment the hold ends.

#include "Classes/Browsing/MediaLoadState.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaLoadStateTest, ARequestJoinsTheRunningLoadOrFollowsIt) {
    struct Case {
        const char* name;
        bool loading, needsReload, reading;
        bool joins, followUp;
    };
    const Case cases[] = {
        {"no load runs", false, false, false, false, false},
        {"a reload is needed", true, true, true, false, false},
        {"the load waits for the queue", true, false, false, true, false},
        {"the load already reads the folder", true, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaLoadState state;
        state.setLoading(c.loading);
        state.setNeedsReload(c.needsReload);
        state.setReadingFolder(c.reading);
        EXPECT_EQ(state.joinRunningLoad(), c.joins);
        EXPECT_EQ(state.takeLoadAfterLoad(), c.followUp);
        EXPECT_FALSE(state.takeLoadAfterLoad()) << "one follow-up at most";
    }
}

TEST(MediaLoadStateTest, TheFollowUpLoadCountsAsWaitingForTheQueue) {
    MediaLoadState state;
    state.setLoading(true);
    state.setReadingFolder(true);
    ASSERT_TRUE(state.joinRunningLoad());
    ASSERT_TRUE(state.takeLoadAfterLoad());
    // The follow-up has not read anything yet: a request now is served by it alone.
    EXPECT_TRUE(state.joinRunningLoad());
    EXPECT_FALSE(state.takeLoadAfterLoad());
}

TEST(MediaLoadStateTest, AHeldBackLoadRunsOnceWhenTheHoldEnds) {
    MediaLoadState state;
    EXPECT_FALSE(state.holdBack()) << "nothing holds loads back";
    EXPECT_FALSE(state.deferedLoadPending());

    EXPECT_FALSE(state.setPreventLoading(true));
    EXPECT_FALSE(state.setPreventLoading(true)) << "holding twice changes nothing";
    EXPECT_TRUE(state.preventLoading());
    EXPECT_TRUE(state.holdBack());
    EXPECT_TRUE(state.deferedLoadPending());
    EXPECT_FALSE(state.takePendingLoad()) << "still held";

    EXPECT_TRUE(state.setPreventLoading(false)) << "the held-back load runs now";
    EXPECT_FALSE(state.deferedLoadPending()) << "cleared before it runs, so a new hold marks it anew";
    EXPECT_FALSE(state.setPreventLoading(false));

    EXPECT_FALSE(state.setPreventLoading(true));
    EXPECT_FALSE(state.setPreventLoading(false)) << "no load was held back this time";
}

TEST(MediaLoadStateTest, ALoadWaitingForAMenuRunsWhenNothingHoldsLoads) {
    struct Case {
        const char* name;
        bool pending, held;
        bool runs;
    };
    const Case cases[] = {
        {"nothing waits", false, false, false},
        {"a load waits", true, false, true},
        {"a load waits, loads are held", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaLoadState state;
        state.setDeferedLoadPending(c.pending);
        state.setPreventLoading(c.held);
        EXPECT_EQ(state.takePendingLoad(), c.runs);
        EXPECT_EQ(state.deferedLoadPending(), c.pending && !c.runs);
    }
}

} // namespace
