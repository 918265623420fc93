#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioOutputUnit.h"

#include "support/Command.h"
#include "support/ManualClock.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <mutex>

using testsupport::ClipSpec;

namespace {

// What a movie player posts, in order, and the pictures it draws.
struct Recorder {
    std::vector<std::string> events; // "load 1", "state 1", "finish 0", "duration", "size"
    std::mutex mutex;
    struct Frame {
        std::int64_t pts;
        double audioTime;
        double clock; // when it was drawn
        int second;   // the second its picture shows, -1 when not read back
    };
    std::vector<Frame> frames;

    void attach(const std::shared_ptr<FFMoviePlayer>& player, int seconds = 0) {
        auto& center = fnd::NotificationCenter::defaultCenter();
        const FFMoviePlayer* object = player.get();
        center.addObserver(this, FFMoviePlayerLoadStateDidChangeNotification, object,
                           [this, object](const fnd::Notification&) {
                               events.push_back("load " + std::to_string(object->loadState()));
                           });
        center.addObserver(this, FFMoviePlayerPlaybackStateDidChangeNotification, object,
                           [this, object](const fnd::Notification&) {
                               events.push_back("state " + std::to_string(object->playbackState()));
                           });
        center.addObserver(this, FFMoviePlayerPlaybackDidFinishNotification, object,
                           [this](const fnd::Notification& n) {
                               events.push_back(
                                   "finish " +
                                   std::to_string(n.userInfo.at(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey)
                                                      .integerValue()));
                           });
        center.addObserver(this, FFMoviePlayerDurationAvailableNotification, object,
                           [this](const fnd::Notification&) { events.push_back("duration"); });
        center.addObserver(this, FFMoviePlayerNaturalSizeAvailableNotification, object,
                           [this](const fnd::Notification&) { events.push_back("size"); });
        std::weak_ptr<FFMoviePlayer> weak = player;
        player->setFrameObserverForTesting([this, weak, seconds](std::int64_t pts, double audioTime) {
            int second = -1;
            auto p = weak.lock();
            if (seconds > 0 && p && p->movieView()->renderer()) {
                auto pixels = p->movieView()->renderer()->readPixels();
                if (pixels)
                    second = testsupport::secondShownAt(*pixels, pixels->width() / 2, pixels->height() * 3 / 4,
                                                        seconds);
            }
            std::lock_guard lock(mutex);
            frames.push_back({pts, audioTime, fnd::Clock::now(), second});
        });
    }
    ~Recorder() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::string joined() const {
        std::string text;
        for (const auto& e : events)
            text += e + ", ";
        return text;
    }
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
    std::size_t frameCount() {
        std::lock_guard lock(mutex);
        return frames.size();
    }
};

class FFMoviePlayerTest : public ::testing::Test {
protected:
    FFMoviePlayerTest() {
        // No sound hardware in the test machine: SDL's dummy driver stands for it.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
    }
    ~FFMoviePlayerTest() override {
        for (auto& player : players)
            player->stop();
        testsupport::settle(nullptr);
        testsupport::resetAudio();
    }
    std::shared_ptr<FFMoviePlayer> make(const std::string& path, Recorder& recorder, int seconds = 0) {
        auto player = FFMoviePlayer::create(fnd::URL::fileURLWithPath(path), 1);
        recorder.attach(player, seconds);
        players.push_back(player);
        return player;
    }
    // The decode thread has ended and the player has said so.
    bool ended(const std::shared_ptr<FFMoviePlayer>& player, Recorder& recorder, double seconds) {
        return testsupport::playUntil(
            player.get(),
            [&] {
                return !player->isThreadRunning() &&
                       !recorder.events.empty() && recorder.events.back().rfind("finish", 0) == 0;
            },
            seconds);
    }

    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    std::vector<std::shared_ptr<FFMoviePlayer>> players;
};

// A clip of `seconds` at `fps`, with a sine tone when asked.
std::string clip(const std::filesystem::path& dir, const std::string& name, int seconds, int fps,
                 const std::string& codec, bool sound) {
    ClipSpec spec;
    spec.name = name;
    spec.seconds = seconds;
    spec.fps = fps;
    spec.codec = codec;
    spec.audioFirst = sound;
    return testsupport::makeClip(dir, spec);
}

const char* kH264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25";

} // namespace

TEST_F(FFMoviePlayerTest, ContainersAndCodecsPlayToTheEndShowingTheirPictures) {
    struct Case {
        const char* name;
        std::string codec;
        bool sound;
        int rotate;
        bool stampedFromZero; // AVI gives its pictures no presentation stamps: the decoder's guess
                              // puts every one after the first a picture late
    } cases[] = {
        {"h264-aac.mp4", kH264, true, 0, true},
        {"mpeg4-mp3.avi", "-c:v mpeg4 -q:v 2 -g 25 -c:a libmp3lame", true, 0, false},
        {"vp8-vorbis.webm", "-c:v libvpx -b:v 300k -g 25 -c:a libvorbis", true, 0, true},
        {"turned.mp4", kH264, true, 90, true},
        {"silent.mp4", kH264, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec;
        spec.name = c.name;
        spec.seconds = 3;
        spec.fps = 10;
        spec.codec = c.codec;
        spec.audioFirst = c.sound;
        spec.rotate = c.rotate;
        std::string path = testsupport::makeClip(dir.path(), spec);
        ASSERT_FALSE(path.empty());
        Recorder recorder;
        auto player = make(path, recorder, 3);
        player->view()->setFrame({{0, 0}, {160, 90}});
        player->prepareToPlay();
        EXPECT_EQ(player->loadState(), 1u);
        ASSERT_TRUE(ended(player, recorder, 10));

        EXPECT_EQ(recorder.events.front(), "load 1");
        EXPECT_TRUE(recorder.has("load 3"));
        EXPECT_TRUE(recorder.has("duration"));
        EXPECT_TRUE(recorder.has("size"));
        EXPECT_EQ(recorder.count("state 1"), 1);
        EXPECT_EQ(recorder.events.back(), "finish 0");
        EXPECT_EQ(player->playbackState(), 0u);
        EXPECT_NEAR(player->duration(), 3.0, 0.15);
        EXPECT_EQ(player->naturalSize(), (fnd::Size{160, 90}));

        // Every picture, each at its time, showing its second.
        ASSERT_EQ(recorder.frames.size(), 30u);
        // (Containers stamp their first picture 0 or a little later, to the millisecond or finer.)
        double start = recorder.frames.front().clock;
        std::int64_t first = recorder.frames.front().pts;
        for (std::size_t i = 0; i < recorder.frames.size(); ++i) {
            const auto& f = recorder.frames[i];
            std::int64_t late = !c.stampedFromZero && i > 0 ? 100'000 : 0;
            EXPECT_NEAR(double(f.pts - first - late), double(i) * 100'000, 5'000) << i;
            EXPECT_EQ(f.second, int(i) / 10) << i;
            EXPECT_NEAR(f.clock - start, double(f.pts - first) / 1e6, 0.05) << i;
            (void)late;
        }
        EXPECT_TRUE(player->view()->isHidden());
    }
}

TEST_F(FFMoviePlayerTest, SoundAndPicturesStayTogetherForAMinute) {
    std::string path = clip(dir.path(), "minute.mp4", 60, 25, kH264, true);
    ASSERT_FALSE(path.empty());
    std::vector<float> heard; // the left channel as the output renders it
    std::mutex heardMutex;
    av::AudioOutputUnit::setRenderTapForTesting(
        [&](const void* data, std::uint32_t frames, const av::AudioStreamBasicDescription& format) {
            std::lock_guard lock(heardMutex);
            const auto* samples = static_cast<const std::int16_t*>(data);
            for (std::uint32_t f = 0; f < frames; ++f)
                heard.push_back(float(samples[f * format.channelsPerFrame]) / 32767.0f);
        });
    Recorder recorder;
    auto player = make(path, recorder);
    player->prepareToPlay();
    ASSERT_TRUE(ended(player, recorder, 65));
    av::AudioOutputUnit::setRenderTapForTesting(nullptr);

    ASSERT_EQ(recorder.frames.size(), 1500u);
    double worst = 0;
    for (const auto& f : recorder.frames)
        if (f.pts >= 200'000) worst = std::max(worst, std::abs(double(f.pts) / 1e6 - f.audioTime));
    EXPECT_LT(worst, 0.040);
    // The last picture falls due a minute after the first.
    EXPECT_NEAR(recorder.frames.back().clock - recorder.frames.front().clock, 59.96, 0.05);
    // The tone reached the output for the whole minute (ffmpeg's sine is above 0.05 for 60 % of
    // its period).
    std::lock_guard lock(heardMutex);
    std::size_t loud = std::count_if(heard.begin(), heard.end(), [](float v) { return std::abs(v) > 0.05f; });
    EXPECT_GT(double(loud) / 44100.0, 0.6 * 58);
}

TEST_F(FFMoviePlayerTest, SoundThatStartsLateWaitsForItsTime) {
    std::string path = (dir.path() / "late.mp4").string();
    auto made = testsupport::runCommand(
        "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=160x90:rate=25:duration=4 -itsoffset 0.5 -f lavfi "
        "-i sine=frequency=440:duration=3.5 -map 0:v -map 1:a -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
        "-c:a aac " +
        testsupport::shellQuote(path) + " </dev/null 2>/dev/null");
    ASSERT_EQ(made.status, 0);
    std::vector<float> heard;
    std::mutex heardMutex;
    av::AudioOutputUnit::setRenderTapForTesting(
        [&](const void* data, std::uint32_t frames, const av::AudioStreamBasicDescription& format) {
            std::lock_guard lock(heardMutex);
            const auto* samples = static_cast<const std::int16_t*>(data);
            for (std::uint32_t f = 0; f < frames; ++f)
                heard.push_back(float(samples[f * format.channelsPerFrame]) / 32767.0f);
        });
    Recorder recorder;
    auto player = make(path, recorder);
    player->prepareToPlay();
    ASSERT_TRUE(ended(player, recorder, 6));
    av::AudioOutputUnit::setRenderTapForTesting(nullptr);

    ASSERT_GE(recorder.frames.size(), 99u);
    // The pictures keep their pace from the first one on.
    EXPECT_NEAR(recorder.frames[50].clock - recorder.frames[0].clock, 2.0, 0.04);
    for (const auto& f : recorder.frames) {
        if (f.pts >= 700'000) {
            EXPECT_LT(std::abs(double(f.pts) / 1e6 - f.audioTime), 0.04) << f.pts;
        }
    }
    std::lock_guard lock(heardMutex);
    auto firstLoud = std::find_if(heard.begin(), heard.end(), [](float v) { return std::abs(v) > 0.05f; });
    ASSERT_NE(firstLoud, heard.end());
    EXPECT_NEAR(double(firstLoud - heard.begin()) / 44100.0, 0.5, 0.05);
}

TEST_F(FFMoviePlayerTest, PauseHoldsTheMovieAndPlayGoesOnFromThere) {
    std::string path = clip(dir.path(), "pause.mp4", 6, 10, kH264, true);
    Recorder recorder;
    auto player = make(path, recorder);
    player->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return player->currentPlaybackTime() >= 1.0; }, 3));
    player->pause();
    EXPECT_EQ(player->playbackState(), 2u);
    // Preparing again while paused must not wait for the thread.
    player->prepareToPlay();
    // The thread finishes the pass it is in (the time may move to the picture then due) and holds.
    testsupport::settle(player.get());
    std::size_t drawn = recorder.frameCount();
    double at = player->currentPlaybackTime();
    testsupport::playUntil(player.get(), [] { return false; }, 2);
    EXPECT_EQ(recorder.frameCount(), drawn);
    EXPECT_EQ(player->currentPlaybackTime(), at);

    player->play();
    EXPECT_EQ(player->playbackState(), 1u);
    ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return player->currentPlaybackTime() >= at + 1.0; }, 3));
    ASSERT_TRUE(ended(player, recorder, 10)) << recorder.joined();
    EXPECT_EQ(recorder.events.back(), "finish 0");
    // All 60 pictures, the pause in between.
    EXPECT_EQ(recorder.frames.size(), 60u);
    std::vector<std::string> states;
    for (const auto& e : recorder.events)
        if (e.rfind("state", 0) == 0) states.push_back(e);
    EXPECT_EQ(states, (std::vector<std::string>{"state 1", "state 2", "state 1", "state 0"}));
}

TEST_F(FFMoviePlayerTest, SeekingWhilePausedResumesAtTheTarget) {
    std::string path = clip(dir.path(), "seek.mp4", 8, 10, "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10", true);
    Recorder recorder;
    auto player = make(path, recorder, 8);
    player->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return player->currentPlaybackTime() >= 1.0; }, 3));
    player->pause();
    std::size_t before = recorder.frameCount();
    player->setCurrentPlaybackTime(5.0);
    EXPECT_EQ(player->initialPlaybackTime(), 0.0f);
    ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return recorder.frameCount() > before + 5; }, 3));
    EXPECT_EQ(player->playbackState(), 1u);
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(recorder.frames[before].pts, 5'000'000);
        EXPECT_EQ(recorder.frames[before].second, 5);
    }
    std::vector<std::string> states;
    for (const auto& e : recorder.events)
        if (e.rfind("state", 0) == 0) states.push_back(e);
    // Straight from paused to playing: a seek never passes through stopped.
    EXPECT_EQ(states, (std::vector<std::string>{"state 1", "state 2", "state 1"}));
    EXPECT_EQ(recorder.count("finish 0"), 0);
}

TEST_F(FFMoviePlayerTest, StopWhilePausedEndsOnceAndPlayStartsAgain) {
    std::string path = clip(dir.path(), "stop.mp4", 4, 10, kH264, true);
    Recorder recorder;
    auto player = make(path, recorder);
    player->play(); // with no thread, play prepares
    player->play(); // and a second call starts no second thread
    ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return player->currentPlaybackTime() >= 1.0; }, 3));
    player->pause();
    player->stop();
    EXPECT_FALSE(player->isThreadRunning());
    testsupport::settle(player.get());
    EXPECT_EQ(recorder.count("state 0"), 1);
    EXPECT_EQ(recorder.count("finish 0"), 1);

    std::size_t before = recorder.frameCount();
    player->play();
    ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return recorder.frameCount() > before; }, 2));
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.frames[before].pts, 0); // from the start again
}

TEST_F(FFMoviePlayerTest, BrokenFilesFailWithoutHanging) {
    std::string good = clip(dir.path(), "good.mp4", 4, 10, kH264, true);
    std::string garbage = (dir.path() / "garbage.mp4").string();
    {
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 20000; ++i)
            out.put(char((i * 7919) % 251));
    }
    std::string sound = testsupport::makeAudioOnlyClip(dir.path());
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {(dir.path() / "missing.mp4").string(), "missing"},
        {garbage, "not a movie"},
        {sound, "no pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Recorder recorder;
        auto player = make(c.path, recorder);
        player->prepareToPlay();
        ASSERT_TRUE(ended(player, recorder, 2));
        testsupport::settle(player.get());
        EXPECT_EQ(recorder.events.back(), "finish 1");
        EXPECT_EQ(recorder.count("state 1") + recorder.count("state 0"), 0);
        EXPECT_TRUE(player->view()->isHidden());
    }

    // A file cut short plays what it holds and ends.
    std::string cut = testsupport::truncatedCopy(good, 0.5, "cut.mp4", "mdat");
    Recorder recorder;
    auto player = make(cut, recorder);
    player->prepareToPlay();
    ASSERT_TRUE(ended(player, recorder, 8));
    testsupport::settle(player.get());
    EXPECT_EQ(recorder.events.back().rfind("finish", 0), 0u);
}
