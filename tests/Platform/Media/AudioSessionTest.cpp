#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VolumeView.h"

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

// The system's volume view made before the process's session is set up (the first playback after
// a launch makes it before the player starts the session): it shows the system's volume at once,
// its route once the session activates, and later changes; gone, it hears nothing more.
TEST(AudioSessionTest, TheVolumeViewFollowsTheSystemBeforeAndAfterTheSessionStarts) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    av::AudioSession::resetForTesting();
    auto& session = av::AudioSession::sharedInstance();
    session.simulateOutputVolume(0.7f);
    auto view = std::make_shared<av::VolumeView>(gfx::Rect{0, 0, 200, 30});
    EXPECT_FLOAT_EQ(float(view->volumeSlider()->value()), 0.7f) << "before the session";
    EXPECT_TRUE(view->isHidden()) << "no route known yet";

    ASSERT_EQ(session.initialize(fnd::RunLoop::main(), nullptr), av::kAudioNoError);
    ASSERT_EQ(session.setActive(true), av::kAudioNoError);
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(view->isHidden()) << "the route found at activation";
    session.simulateOutputVolume(0.3f);
    fnd::RunLoop::main().runPending();
    EXPECT_FLOAT_EQ(float(view->volumeSlider()->value()), 0.3f) << "a later change";

    view.reset();
    session.simulateOutputVolume(0.4f);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(session.setActive(false), av::kAudioNoError);
    av::AudioSession::resetForTesting();
}
