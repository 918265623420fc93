#include "Platform/Media/AudioSession.h"

#include "Platform/Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

// On the real clock, activation starts SDL's audio. A thread that activates and ends (a movie's
// decode thread) leaves nothing of SDL's behind: LeakSanitizer checks it when the process ends.
TEST(AudioSessionTest, ActivationFromAThreadThatEndsStartsSDLAudioAndLosesNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    av::AudioSession::resetForTesting();
    auto& session = av::AudioSession::sharedInstance();
    ASSERT_EQ(session.initialize(fnd::RunLoop::main(), nullptr), av::kAudioNoError);
    for (int i = 0; i < 2; ++i) {
        std::thread([&] { EXPECT_EQ(session.setActive(true), av::kAudioNoError); }).join();
        std::string route;
        EXPECT_EQ(session.audioRoute(route), av::kAudioNoError);
        EXPECT_EQ(route, "Speaker");
        EXPECT_EQ(session.setActive(false), av::kAudioNoError);
        av::AudioSession::resetForTesting();
        ASSERT_EQ(session.initialize(fnd::RunLoop::main(), nullptr), av::kAudioNoError);
    }
    av::AudioSession::resetForTesting();
}
