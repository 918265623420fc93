#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayer.h"

#include "Platform/Foundation/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class RecordingDelegate : public HXMPlayerDelegate {
public:
    std::vector<std::string> calls;
    std::vector<std::int32_t> teardownStates;
    std::shared_ptr<HXMPlayer> held; // dropped in playerDidTeardown, like the player screen does

    void playerWillLoad(HXMPlayer&) override { calls.push_back("willLoad"); }
    void playerDidLoad(HXMPlayer&) override { calls.push_back("didLoad"); }
    void playerFailedLoad(HXMPlayer&) override { calls.push_back("failedLoad"); }
    void playerDidFinish(HXMPlayer&) override { calls.push_back("didFinish"); }
    void playerWillTeardown(HXMPlayer& p) override {
        calls.push_back("willTeardown");
        teardownStates.push_back(p.teardownState());
    }
    void playerDidTeardown(HXMPlayer& p) override {
        calls.push_back("didTeardown");
        teardownStates.push_back(p.teardownState());
        held.reset();
    }
    void playerDidUpdatePlaybackState(HXMPlayer&) override { calls.push_back("playbackState"); }
    void playerDidUpdateLoadState(HXMPlayer&) override { calls.push_back("loadState"); }
    void playerUpdatedDuration(HXMPlayer&) override { calls.push_back("duration"); }
    void playerUpdatedCurrentPlaybackTime(HXMPlayer&) override { calls.push_back("time"); }
    void playerUpdatedNaturalSize(HXMPlayer&) override { calls.push_back("size"); }
    void playerAirplayActiveChanged(HXMPlayer&) override { calls.push_back("airplay"); }
};

// A back end over no player at all, to drive the shared steps.
class BareBackEnd : public HXMPlayer {
public:
    using HXMPlayer::HXMPlayer;
    using HXMPlayer::loadStateUpdated;
    using HXMPlayer::setupMoviePlayer;
    int applied = 0;
    bool* destroyed = nullptr;
    ~BareBackEnd() override {
        if (destroyed) *destroyed = true;
    }
    void applyTeardown() override { ++applied; }
};

} // namespace

TEST(HXMPlayer, TeardownWaitsForBackgroundWorkAndRunsOnce) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto player = std::make_shared<BareBackEnd>(HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath("/a.mp4")));
    player->setDelegate(delegate);

    // Background work holds the teardown off from another thread.
    std::thread([&] { player->setPreventTeardown(true); }).join();
    player->teardown();
    EXPECT_TRUE(player->teardownWasCalled());
    EXPECT_EQ(player->teardownState(), HXMediaTeardownStateAlive);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(player->applied, 0);

    std::thread([&] { player->setPreventTeardown(false); }).join();
    player->teardown();
    player->teardown();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willTeardown", "didTeardown"}));
    EXPECT_EQ(delegate->teardownStates,
              (std::vector<std::int32_t>{HXMediaTeardownStateTearingDown, HXMediaTeardownStateTornDown}));
    EXPECT_EQ(player->applied, 1);
}

TEST(HXMPlayer, TeardownSurvivesTheDelegateDroppingTheLastReference) {
    auto delegate = std::make_shared<RecordingDelegate>();
    bool destroyed = false;
    {
        auto player = std::make_shared<BareBackEnd>(HXMediaFile::mediaWithURL(std::nullopt));
        player->destroyed = &destroyed;
        player->setDelegate(delegate);
        delegate->held = player;
    }
    ASSERT_FALSE(destroyed);
    delegate->held->teardown(); // ASan reports any use of the freed back end
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(delegate->calls.back(), "didTeardown");
}

TEST(HXMPlayer, StateNamesForLogs) {
    struct Case {
        std::int32_t state;
        const char* text;
    } loads[] = {
        {3, "HXMediaLoadStatePlayable|HXMediaLoadStatePlaythroughOK"},
        {0, "HXMediaLoadStateUnknown"},
        {8, "Unknown"},
        {5, "HXMediaLoadStatePlayable|HXMediaLoadStateStalled"},
    };
    for (const auto& c : loads)
        EXPECT_EQ(HXMPlayer::loadStateAsString(c.state), c.text);
    Case playbacks[] = {
        {0, "HXMediaPlaybackStateStopped"},        {1, "HXMediaPlaybackStatePlaying"},
        {2, "HXMediaPlaybackStatePaused"},         {3, "HXMediaPlaybackStateInterrupted"},
        {4, "HXMediaPlaybackStateSeekingForward"}, {5, "HXMediaPlaybackStateSeekingBackward"},
        {6, "Unknown"},                            {-1, "Unknown"},
    };
    for (const auto& c : playbacks)
        EXPECT_EQ(HXMPlayer::playbackStateAsString(c.state), c.text);
}

TEST(HXMPlayer, LoadingWithoutAddressFailsAndThePlayableBitEndsLoading) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto noAddress = std::make_shared<BareBackEnd>(HXMediaFile::mediaWithURL(std::nullopt));
    noAddress->setDelegate(delegate);
    noAddress->setupMoviePlayer();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willLoad", "playbackState", "failedLoad"}));
    EXPECT_EQ(noAddress->finishReason(), HXMediaFinishReasonPlaybackError);
    EXPECT_EQ(noAddress->playbackState(), HXMediaPlaybackStateStopped);

    delegate->calls.clear();
    auto player = std::make_shared<BareBackEnd>(HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath("/a.mp4")));
    player->setDelegate(delegate);
    player->setupMoviePlayer();
    EXPECT_TRUE(player->isLoading());
    player->loadStateUpdated(0, HXMediaLoadStatePlaythroughOK); // not yet playable
    EXPECT_TRUE(player->isLoading());
    player->loadStateUpdated(0, HXMediaLoadStatePlayable | HXMediaLoadStatePlaythroughOK);
    player->loadStateUpdated(0, HXMediaLoadStatePlayable);
    EXPECT_FALSE(player->isLoading());
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"willLoad", "loadState", "didLoad", "loadState", "loadState"}));
}

TEST(HXMPlayer, BaseTransportAsksToBeImplemented) {
    auto player = std::make_shared<BareBackEnd>(HXMediaFile::mediaWithURL(std::nullopt));
    struct Case {
        void (HXMPlayer::*call)();
        const char* message;
    } cases[] = {{&HXMPlayer::play, "Implement play"},
                 {&HXMPlayer::pause, "Implement pause"},
                 {&HXMPlayer::stop, "Implement stop"}};
    for (const auto& c : cases) {
        try {
            ((*player).*(c.call))();
            ADD_FAILURE() << c.message;
        } catch (const fnd::AssertionFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos);
        }
    }
    EXPECT_TRUE(player->supportsAirplay());
}
