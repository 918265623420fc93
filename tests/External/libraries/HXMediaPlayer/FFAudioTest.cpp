#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFAudioUnitManagerImpl.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudioSoftware2.h"

#include "Platform/Foundation/Log.h"

#include "support/Command.h"
#include "support/ManualClock.h"
#include "support/MovieDriver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace {

class FFAudioTest : public ::testing::Test {
protected:
    FFAudioTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
    }
    ~FFAudioTest() override { testsupport::resetAudio(); }

    // A tone made by ffmpeg with the given output options.
    std::string tone(const std::string& name, const std::string& options, double seconds = 1) {
        std::string path = (dir.path() / name).string();
        auto made = testsupport::runCommand(
            "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
            " " + options + " " + testsupport::shellQuote(path) + " </dev/null 2>/dev/null");
        return made.status == 0 ? path : std::string();
    }

    testsupport::ManualClock clock;
    testsupport::TempDir dir;
};

// An audio track over the first stream of a file, fed by hand.
struct OpenSound {
    AVFormatContext* format = nullptr;
    std::shared_ptr<FFTrackAudioSoftware2> track;
    int index = -1;

    explicit OpenSound(const std::string& path) {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return;
        avformat_find_stream_info(format, nullptr);
        index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index >= 0) track = std::make_shared<FFTrackAudioSoftware2>(format->streams[index], index);
    }
    ~OpenSound() {
        if (track) track->finish();
        track.reset();
        avformat_close_input(&format);
    }
    // Feeds every packet; the number of samples per channel the stream holds.
    void feedAll() {
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index)
                track->decodePacket(packet);
            else
                av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
};

} // namespace

TEST_F(FFAudioTest, StreamsAreResampledOnlyWhenTheyDifferFromTheOutput) {
    struct Case {
        const char* name;
        std::string options;
        bool resampled;
        double rate; // of the stream
    } cases[] = {
        {"float48.wav", "-ar 48000 -ac 2 -c:a pcm_f32le", true, 48000},
        {"s16-44.wav", "-ar 44100 -ac 2 -c:a pcm_s16le", false, 44100},
        {"mono.wav", "-ar 44100 -ac 1 -c:a pcm_s16le", true, 44100},
        {"aac.m4a", "-ar 48000 -ac 2 -c:a aac", true, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tone(c.name, c.options);
        ASSERT_FALSE(path.empty());
        OpenSound sound(path);
        ASSERT_TRUE(sound.track);
        ASSERT_TRUE(sound.track->setup());
        EXPECT_EQ(sound.track->resampling(), c.resampled);
        sound.feedAll();
        EXPECT_GT(sound.track->queueCount(), 0);

        // A second of tone comes out as a second at 44.1 kHz stereo, then silence.
        std::vector<float> out(44100 * 2 * 2, 1.0f);
        sound.track->audioCallbackFillData(out.data(), 44100 * 2, 2);
        std::size_t lastLoud = 0;
        double energy = 0;
        for (std::size_t i = 0; i < out.size(); i += 2) {
            EXPECT_NEAR(out[i], out[i + 1], 0.01); // both channels carry the tone
            if (std::abs(out[i]) > 0.05f) lastLoud = i / 2;
            if (i < 44100 * 2) energy += double(out[i]) * out[i];
        }
        EXPECT_NEAR(double(lastLoud) / 44100.0, 1.0, 0.03);
        EXPECT_NEAR(std::sqrt(energy / 44100.0), 0.0625, 0.005); // the same level whatever the stream
        for (std::size_t i = (44100 + 2048) * 2; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0f) << "silence after the queued sound";
        EXPECT_TRUE(sound.track->queueIsEmpty());
    }
}

TEST_F(FFAudioTest, TheClockStandsStillWhilePaused) {
    std::string path = tone("clock.wav", "-ar 44100 -ac 2 -c:a pcm_s16le", 2);
    OpenSound sound(path);
    ASSERT_TRUE(sound.track && sound.track->setup());
    sound.feedAll();
    sound.track->startAt(0);
    auto& output = FFAudioUnitManager::audioManager();
    ASSERT_TRUE(output.playing());
    testsupport::playUntil(
        nullptr, [] { return false; }, 0.5);
    double playing = sound.track->currentAudioTime();
    EXPECT_NEAR(playing, 0.5, 0.03);

    sound.track->pause();
    EXPECT_FALSE(output.playing());
    double paused = sound.track->currentAudioTime();
    clock.advance(1.0);
    EXPECT_EQ(sound.track->currentAudioTime(), paused);
    sound.track->start();
    EXPECT_EQ(sound.track->currentAudioTime(), paused) << "until the output takes its next frame";
    testsupport::playUntil(
        nullptr, [] { return false; }, 0.1);
    EXPECT_GT(sound.track->currentAudioTime(), paused);
    EXPECT_LT(sound.track->currentAudioTime(), playing + 0.2);
}

TEST_F(FFAudioTest, LargeRenderRequestsAreServedInSlicesOfTheScratchBuffer) {
    auto& output = static_cast<FFAudioUnitManagerImpl&>(FFAudioUnitManager::audioManager());
    ASSERT_TRUE(output.activateAudioSession());
    // Started first and left waiting for the clock: the output's own render has passed by then.
    ASSERT_TRUE(output.play());
    ASSERT_TRUE(testsupport::settle(nullptr));
    std::uint32_t counter = 0;
    output.setOutputBlock(std::make_shared<FFAudioUnitManager::OutputBlock>(
        [&counter](float* data, std::uint32_t frames, std::uint32_t channels) {
            for (std::uint32_t f = 0; f < frames; ++f, ++counter)
                for (std::uint32_t c = 0; c < channels; ++c)
                    data[f * channels + c] = float(counter % 1000) / 1000.0f * (c ? -1.0f : 1.0f);
        }));
    // 12000 stereo frames: 24000 samples, three times the scratch buffer.
    constexpr std::uint32_t kFrames = 12000;
    std::vector<std::int16_t> pcm(kFrames * 2 + 16, 7);
    av::AudioBufferList io;
    io.numberBuffers = 1;
    io.buffers[0] = {2, std::uint32_t(kFrames * 2 * sizeof(std::int16_t)), pcm.data()};
    EXPECT_EQ(output.renderFrames(kFrames, io), av::kAudioNoError);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        std::int16_t expected = std::int16_t(float(f % 1000) / 1000.0f * 32767.0f);
        ASSERT_EQ(pcm[f * 2], expected) << f;
        ASSERT_EQ(pcm[f * 2 + 1], std::int16_t(-expected)) << f;
    }
    EXPECT_EQ(pcm[kFrames * 2], 7) << "nothing written past the request";

    // Not playing, or no block: silence.
    output.pause();
    std::fill(pcm.begin(), pcm.end(), 7);
    output.renderFrames(kFrames, io);
    EXPECT_EQ(pcm[0], 0);
    EXPECT_EQ(pcm[kFrames * 2 - 1], 0);
    output.setOutputBlock(nullptr);
}

TEST_F(FFAudioTest, InterruptionsPauseAndResumeOnlyWhatPlayed) {
    auto& output = FFAudioUnitManager::audioManager();
    ASSERT_TRUE(output.activateAudioSession());
    auto& session = av::AudioSession::sharedInstance();
    ASSERT_TRUE(output.play());
    session.simulateInterruption(av::AudioInterruptionState::Begin);
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(output.playing());
    session.simulateInterruption(av::AudioInterruptionState::End);
    fnd::RunLoop::main().runPending();
    EXPECT_TRUE(output.playing());

    output.pause();
    session.simulateInterruption(av::AudioInterruptionState::Begin);
    session.simulateInterruption(av::AudioInterruptionState::End);
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(output.playing());

    // Volume and route changes reach the output through the session's listeners.
    session.simulateOutputVolume(0.25f);
    session.simulateRouteChange("Headphones");
    fnd::RunLoop::main().runPending();
    EXPECT_FLOAT_EQ(output.outputVolume(), 0.25f);
    EXPECT_EQ(output.audioRoute(), "Headphones");
}

TEST_F(FFAudioTest, StatusCodesReadAsFourCharactersWhenPrintable) {
    std::vector<std::string> logged;
    auto previousSink = fnd::setLogSink(
        [&](fnd::LogLevel, std::string_view, std::string_view message) { logged.emplace_back(message); });
    auto previousLevel = fnd::logLevel();
    fnd::setLogLevel(fnd::LogLevel::Warning);
    EXPECT_TRUE(checkAudioStatus(0, "ok"));
    EXPECT_FALSE(checkAudioStatus(av::kAudioSessionNotActive, "Couldn't start"));
    EXPECT_FALSE(checkAudioStatus(-10868, "Couldn't set"));
    fnd::setLogLevel(previousLevel);
    fnd::setLogSink(previousSink);
    EXPECT_EQ(logged, (std::vector<std::string>{"Couldn't start ('!act')", "Couldn't set (-10868)"}));
}

TEST_F(FFAudioTest, ADeviceThatTakesSamplesAtOnceStillHearsThemAtTheirTime) {
    std::string path = tone("gulp.wav", "-ar 44100 -ac 2 -c:a pcm_s16le", 4);
    OpenSound sound(path);
    ASSERT_TRUE(sound.track && sound.track->setup());
    sound.feedAll();
    sound.track->startAt(0);
    // The output's own pull waits for the clock; the test plays a device that asks for buffer
    // after buffer without waiting for them to be heard.
    ASSERT_TRUE(testsupport::settle(nullptr));
    auto& output = static_cast<FFAudioUnitManagerImpl&>(FFAudioUnitManager::audioManager());
    std::vector<std::int16_t> pcm(1024 * 2);
    av::AudioBufferList io;
    io.numberBuffers = 1;
    io.buffers[0] = {2, std::uint32_t(pcm.size() * sizeof(std::int16_t)), pcm.data()};
    auto gulp = [&] {
        int loud = 0;
        for (int i = 0; i < 100; ++i) {
            output.renderFrames(1024, io);
            loud += std::any_of(pcm.begin(), pcm.end(), [](std::int16_t v) { return std::abs(v) > 1600; });
        }
        return loud;
    };
    // 100 buffers are 2.3 s of sound: the device gets the tone as far as a device's buffering
    // ahead of the time passed, then silence.
    EXPECT_GT(gulp(), 0);
    EXPECT_LT(sound.track->currentAudioTime(), 0.6);
    clock.advance(1.0);
    ASSERT_TRUE(testsupport::settle(nullptr));
    gulp();
    EXPECT_GT(sound.track->currentAudioTime(), 1.0) << "the sound goes on as time passes";
    EXPECT_LT(sound.track->currentAudioTime(), 1.6);
    sound.track->pause();
}
