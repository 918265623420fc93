#include "Platform/Media/MoviePlayerController.h"

#include "Platform/Foundation/NotificationCenter.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using MoviePlayerControllerTest = testsupport::InterfaceTest;

TEST_F(MoviePlayerControllerTest, WithoutAnEngineOrAnAddressPreparingFailsAtOnce) {
    av::MoviePlayerController::setEngineFactory(nullptr);
    for (auto url : {std::optional<fnd::URL>(fnd::URL::fileURLWithPath("/tmp/movie.mp4")), std::optional<fnd::URL>()}) {
        auto player = av::MoviePlayerController::create(url);
        std::vector<std::int64_t> reasons;
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, av::MoviePlayerPlaybackDidFinishNotification, player.get(), [&](const fnd::Notification& n) {
                reasons.push_back(n.userInfo.at(av::MoviePlayerPlaybackDidFinishReasonUserInfoKey).integerValue());
            });
        player->prepareToPlay();
        player->play();
        EXPECT_EQ(reasons, (std::vector<std::int64_t>{av::MovieFinishReasonPlaybackError}));
        EXPECT_EQ(player->playbackState(), av::MoviePlaybackStateStopped);
        EXPECT_FALSE(player->isAirPlayVideoActive());
        EXPECT_EQ(player->naturalSize(), gfx::Size{});
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
    }
}

} // namespace
