#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioOutputUnit.h"
#include "Platform/Media/VideoDecoder.h"

#include "support/Command.h"
#include "support/ManualClock.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>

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
                               events.push_back("load " + std::to_string(unsigned(object->loadState())));
                           });
        center.addObserver(this, FFMoviePlayerPlaybackStateDidChangeNotification, object,
                           [this, object](const fnd::Notification&) {
                               events.push_back("state " + std::to_string(unsigned(object->playbackState())));
                           });
        center.addObserver(
            this, FFMoviePlayerPlaybackDidFinishNotification, object, [this](const fnd::Notification& n) {
                events.push_back(
                    "finish " +
                    std::to_string(
                        n.userInfo.at(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey).integerValue()));
            });
        center.addObserver(this, FFMoviePlayerDurationAvailableNotification, object,
                           [this](const fnd::Notification&) { events.push_back("duration"); });
        center.addObserver(this, FFMoviePlayerNaturalSizeAvailableNotification, object,
                           [this](const fnd::Notification&) { events.push_back("size"); });
        std::weak_ptr<FFMoviePlayer> weak = player;
        player->setFrameObserverForTesting([this, weak, seconds](std::int64_t pts, double audioTime) {
            int second = -1;
            auto p = weak.lock();
            if (seconds > 0 && p && p->movieView()) {
                auto pixels = p->movieView()->shownPicture();
                if (pixels)
                    second = testsupport::secondShownAt(*pixels, pixels->width() / 2,
                                                        pixels->height() * 3 / 4, seconds);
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
                return !player->isThreadRunning() && !recorder.events.empty() &&
                       recorder.events.back().rfind("finish", 0) == 0;
            },
            seconds);
    }

    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    std::vector<std::shared_ptr<FFMoviePlayer>> players;
};

// A clip of `seconds` at `fps`, with a sine tone when asked, turned by `rotate` degrees.
std::string clip(const std::filesystem::path& dir, const std::string& name, int seconds, int fps,
                 const std::string& codec, bool sound, int rotate = 0) {
    ClipSpec spec;
    spec.name = name;
    spec.seconds = seconds;
    spec.fps = fps;
    spec.codec = codec;
    spec.audioFirst = sound;
    spec.rotate = rotate;
    return testsupport::makeClip(dir, spec);
}

const char* kH264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25";

} // namespace

TEST_F(FFMoviePlayerTest, ContainersAndCodecsPlayToTheEndShowingTheirPictures) {
    struct Case {
        const char* name;
        std::string codec;
        bool sound;
        bool stampedFromZero; // AVI gives its pictures no presentation stamps: the decoder's guess
                              // puts every one after the first a picture late
    } cases[] = {
        {"h264-aac.mp4", kH264, true, true},
        {"mpeg4-mp3.avi", "-c:v mpeg4 -q:v 2 -g 25 -c:a libmp3lame", true, false},
        {"vp8-vorbis.webm", "-c:v libvpx -b:v 300k -g 25 -c:a libvorbis", true, true},
        {"silent.mp4", kH264, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = clip(dir.path(), c.name, 3, 10, c.codec, c.sound);
        ASSERT_FALSE(path.empty());
        Recorder recorder;
        auto player = make(path, recorder, 3);
        player->view()->setFrame({{0, 0}, {160, 90}});
        player->prepareToPlay();
        EXPECT_EQ(player->loadState(), FFMovieLoadState::Playable);
        ASSERT_TRUE(ended(player, recorder, 10));

        EXPECT_EQ(recorder.events.front(), "load 1");
        EXPECT_TRUE(recorder.has("load 3"));
        EXPECT_TRUE(recorder.has("duration"));
        EXPECT_TRUE(recorder.has("size"));
        EXPECT_EQ(recorder.count("state 1"), 1);
        EXPECT_EQ(recorder.events.back(), "finish 0");
        EXPECT_EQ(player->playbackState(), FFMoviePlaybackState::Stopped);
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

TEST_F(FFMoviePlayerTest, TurnedClipsPlayUprightAtTheirTurnedSize) {
    struct Case {
        int rotate;
        fnd::Size natural;
    } cases[] = {{0, {160, 90}}, {90, {90, 160}}, {180, {160, 90}}, {270, {90, 160}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        std::string path =
            clip(dir.path(), "turned" + std::to_string(c.rotate) + ".mp4", 2, 10, kH264, false, c.rotate);
        ASSERT_FALSE(path.empty());
        // ffmpeg's upright picture: where the band of the stored top went.
        auto reference = testsupport::ffmpegFrame(path, 0.5, 0, 0);
        const int rw = int(c.natural.width), rh = int(c.natural.height);
        ASSERT_EQ(reference.size(), std::size_t(rw * rh * 3));
        auto referenceWhite = [&](double fx, double fy) {
            std::size_t i = (std::size_t(fy * rh) * std::size_t(rw) + std::size_t(fx * rw)) * 3;
            return reference[i] > 220 && reference[i + 1] > 220 && reference[i + 2] > 220;
        };

        Recorder recorder;
        auto player = make(path, recorder);
        player->view()->setFrame({{0, 0}, c.natural});
        std::shared_ptr<gfx::Bitmap> shown;
        player->setFrameObserverForTesting([&](std::int64_t pts, double) {
            if (pts == 500'000) shown = player->movieView()->shownPicture();
        });
        player->prepareToPlay();
        ASSERT_TRUE(ended(player, recorder, 4));
        EXPECT_EQ(player->naturalSize(), c.natural);
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->width(), rw);
        ASSERT_EQ(shown->height(), rh);
        const std::pair<double, double> probes[] = {{0.5, 0.1}, {0.5, 0.9}, {0.1, 0.5}, {0.9, 0.5}};
        int bands = 0;
        for (auto [fx, fy] : probes) {
            bool white = testsupport::isWhite(shown->pixel(int(fx * rw), int(fy * rh)));
            EXPECT_EQ(white, referenceWhite(fx, fy)) << fx << ", " << fy;
            bands += white;
        }
        EXPECT_EQ(bands, 1);
    }
}

TEST_F(FFMoviePlayerTest, TheMovieViewTakesTheClipsShapeOnceItIsKnown) {
    // Laid out before the clip opened, the movie view has the shape assumed until then; the
    // clip's own shape lays it out again, the whole picture within a landscape container.
    struct Case {
        int rotate;
        fnd::Rect expected;
    } cases[] = {{0, {{0, 25}, {480, 270}}}, {90, {{150, 0}, {180, 320}}}, {270, {{150, 0}, {180, 320}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        std::string path = clip(dir.path(), "shape" + std::to_string(c.rotate) + ".mp4", 1, 5, kH264, false, c.rotate);
        ASSERT_FALSE(path.empty());
        Recorder recorder;
        auto player = make(path, recorder);
        auto container = player->view();
        container->setFrame({{0, 0}, {480, 320}});
        container->setScalingMode(1);
        container->layoutIfNeeded();
        player->prepareToPlay();
        ASSERT_TRUE(ended(player, recorder, 4));
        ASSERT_TRUE(recorder.has("size"));
        container->layoutIfNeeded();
        const auto frame = player->movieView()->frame();
        EXPECT_NEAR(frame.origin.x, c.expected.origin.x, 0.5);
        EXPECT_NEAR(frame.origin.y, c.expected.origin.y, 0.5);
        EXPECT_NEAR(frame.size.width, c.expected.size.width, 0.5);
        EXPECT_NEAR(frame.size.height, c.expected.size.height, 0.5);
    }
}

TEST_F(FFMoviePlayerTest, SoundAndPicturesStayTogetherForAMinute) {
    // Ten pictures a second: drift shows over the minute, not in how many pictures fill it, and
    // each picture costs decoding and drawing under the sanitizers.
    std::string path = clip(dir.path(), "minute.mp4", 60, 10, kH264, true);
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

    ASSERT_EQ(recorder.frames.size(), 600u);
    double worst = 0;
    for (const auto& f : recorder.frames)
        if (f.pts >= 200'000) worst = std::max(worst, std::abs(double(f.pts) / 1e6 - f.audioTime));
    EXPECT_LT(worst, 0.040);
    // The last picture falls due a minute after the first.
    EXPECT_NEAR(recorder.frames.back().clock - recorder.frames.front().clock, 59.9, 0.05);
    // The tone reached the output for the whole minute (ffmpeg's sine is above 0.05 for 60 % of
    // its period).
    std::lock_guard lock(heardMutex);
    std::size_t loud = std::count_if(heard.begin(), heard.end(), [](float v) { return std::abs(v) > 0.05f; });
    EXPECT_GT(double(loud) / 44100.0, 0.6 * 58);
}

TEST_F(FFMoviePlayerTest, SoundThatStartsLateWaitsForItsTime) {
    std::string path = (dir.path() / "late.mp4").string();
    auto made = testsupport::runCommand("ffmpeg -v error -nostdin -y -f lavfi -i "
                                        "testsrc2=size=160x90:rate=25:duration=4 -itsoffset 0.5 -f lavfi "
                                        "-i sine=frequency=440:duration=3.5 -map 0:v -map 1:a -c:v libx264 "
                                        "-preset ultrafast -pix_fmt yuv420p "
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
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return player->currentPlaybackTime() >= 1.0; }, 3));
    player->pause();
    EXPECT_EQ(player->playbackState(), FFMoviePlaybackState::Paused);
    // Preparing again while paused must not wait for the thread.
    player->prepareToPlay();
    // The thread finishes the pass it is in (the time may move to the picture then due) and holds.
    testsupport::settle(player.get());
    std::size_t drawn = recorder.frameCount();
    double at = player->currentPlaybackTime();
    testsupport::playUntil(
        player.get(), [] { return false; }, 2);
    EXPECT_EQ(recorder.frameCount(), drawn);
    EXPECT_EQ(player->currentPlaybackTime(), at);

    player->play();
    EXPECT_EQ(player->playbackState(), FFMoviePlaybackState::Playing);
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return player->currentPlaybackTime() >= at + 1.0; }, 3));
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
    std::string path =
        clip(dir.path(), "seek.mp4", 8, 10, "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10", true);
    Recorder recorder;
    auto player = make(path, recorder, 8);
    player->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return player->currentPlaybackTime() >= 1.0; }, 3));
    player->pause();
    std::size_t before = recorder.frameCount();
    player->setCurrentPlaybackTime(5.0);
    EXPECT_EQ(player->initialPlaybackTime(), 0.0f);
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return recorder.frameCount() > before + 5; }, 3));
    EXPECT_EQ(player->playbackState(), FFMoviePlaybackState::Playing);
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

TEST_F(FFMoviePlayerTest, SeeksLandOnTheAskedTimeBackwardsAndForwardsInEveryContainer) {
    struct Container {
        const char* name;
        std::string codec;
        std::int64_t tolerance; // AVI's guessed stamps may put a picture one place late after a seek
    } containers[] = {
        {"seek.mp4", kH264, 5'000},
        {"seek.mkv", kH264, 5'000},
        {"seek.avi", "-c:v mpeg4 -q:v 2 -g 25 -c:a libmp3lame", 105'000},
        {"seek.webm", "-c:v libvpx -b:v 300k -g 25 -c:a libvorbis", 5'000},
    };
    // Key frames at 0, 2.5, 5 and 7.5 s, a picture every 0.1 s up to 9.9 s. Each seek starts from
    // where the one before left the movie playing. The picture on screen at the target shows first:
    // the last one stamped at or before it (times are on the stamps' time line, which starts with
    // the first picture's stamp: 0 or a little later).
    const double targets[] = {
        3.25, // just after a key frame, forwards
        1.55, // between key frames, backwards
        0,    // the start
        7.45, // just before a key frame
        2.5,  // on a key frame
        8.65, // after the last key frame
        9.75, // near the end
        12,   // past the end: the last picture, then the end
    };
    for (const auto& c : containers) {
        SCOPED_TRACE(c.name);
        std::string path = clip(dir.path(), c.name, 10, 10, c.codec, true);
        ASSERT_FALSE(path.empty());
        Recorder recorder;
        auto player = make(path, recorder, 10);
        player->view()->setFrame({{0, 0}, {160, 90}});
        player->prepareToPlay();
        ASSERT_TRUE(testsupport::playUntil(
            player.get(), [&] { return player->currentPlaybackTime() >= 5.0; }, 8));
        std::int64_t first = recorder.frames.front().pts;
        for (double target : targets) {
            SCOPED_TRACE(target);
            std::int64_t index = std::clamp<std::int64_t>(
                std::int64_t(std::floor((target * 1e6 - double(first)) / 1e5 + 1e-6)), 0, 99);
            std::size_t before = recorder.frameCount();
            player->setCurrentPlaybackTime(target);
            bool last = index == 99;
            if (last) {
                ASSERT_TRUE(ended(player, recorder, 3)) << recorder.joined();
            } else {
                ASSERT_TRUE(testsupport::playUntil(
                    player.get(), [&] { return recorder.frameCount() > before + 1; }, 2));
            }
            std::lock_guard lock(recorder.mutex);
            ASSERT_GT(recorder.frames.size(), before) << recorder.joined();
            const auto& landed = recorder.frames[before];
            EXPECT_NEAR(double(landed.pts), double(first + index * 100'000), double(c.tolerance));
            EXPECT_EQ(landed.second, int(index / 10));
            if (last) {
                EXPECT_EQ(recorder.frames.size(), before + 1);
            } else {
                // Playback goes on from there.
                EXPECT_NEAR(double(recorder.frames[before + 1].pts - landed.pts), 100'000,
                            double(c.tolerance));
            }
        }
        // One end only: the one past the end.
        EXPECT_EQ(recorder.count("finish 0"), 1) << recorder.joined();
        EXPECT_EQ(recorder.count("state 0"), 1) << recorder.joined();
        EXPECT_EQ(recorder.events.back(), "finish 0");
    }
}

// A clip whose first stamp is at 1000 s plays from 0:00, lasts what the vault says it lasts, and
// seeks on its own time line: a seek to 0:00.5 shows the picture of 0:00.5, not the first one.
TEST_F(FFMoviePlayerTest, AClipWhoseStampsBeginLatePlaysAndSeeksFromItsStart) {
    // MPEG-TS keeps no index of its key frames: a seek there starts decoding at the first key frame
    // after the spot found, so every picture is one in that clip.
    for (const auto& [name, codec] : {std::pair{"late.mp4", std::string(kH264)}, std::pair{"late.mkv", std::string(kH264)},
                                      std::pair{"late.ts", std::string(kH264) + " -g 1"}}) {
        SCOPED_TRACE(name);
        std::string path = clip(dir.path(), name, 4, 10, codec + " -output_ts_offset 1000", true);
        ASSERT_FALSE(path.empty());
        Recorder recorder;
        auto player = make(path, recorder, 4);
        player->view()->setFrame({{0, 0}, {160, 90}});
        player->prepareToPlay();
        ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return recorder.frameCount() > 3; }, 3));
        const auto probed = av::VideoDecoder::probeDuration(path);
        ASSERT_TRUE(probed);
        EXPECT_NEAR(player->duration(), *probed, 0.01);
        EXPECT_NEAR(player->duration(), 4.0, 0.15);
        EXPECT_LT(player->currentPlaybackTime(), 1.0);
        {
            std::lock_guard lock(recorder.mutex);
            EXPECT_NEAR(double(recorder.frames.front().pts), 0, 110'000);
            EXPECT_EQ(recorder.frames.front().second, 0);
        }
        for (double target : {2.5, 0.5, 3.5}) {
            SCOPED_TRACE(target);
            std::size_t before = recorder.frameCount();
            player->setCurrentPlaybackTime(target);
            ASSERT_TRUE(testsupport::playUntil(player.get(), [&] { return recorder.frameCount() > before + 1; }, 3));
            std::lock_guard lock(recorder.mutex);
            EXPECT_NEAR(double(recorder.frames[before].pts), target * 1e6, 110'000);
            EXPECT_EQ(recorder.frames[before].second, int(target));
        }
        ASSERT_TRUE(ended(player, recorder, 3)) << recorder.joined();
        EXPECT_EQ(recorder.events.back(), "finish 0");
    }
}

TEST_F(FFMoviePlayerTest, SeeksInQuickSuccessionNeverReportAnEnd) {
    std::string path = clip(dir.path(), "quick.mp4", 6, 10, kH264, true);
    Recorder recorder;
    auto player = make(path, recorder);
    player->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return recorder.frameCount() > 2; }, 2));
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        std::size_t before = recorder.frameCount();
        player->setCurrentPlaybackTime(0.5 + (i % 8) * 0.6);
        // Every other seek comes before the clock has moved on from the one before.
        if (i % 2) {
            ASSERT_TRUE(testsupport::playUntil(
                player.get(), [&] { return recorder.frameCount() > before; }, 2));
        }
        testsupport::settle(player.get());
        ASSERT_EQ(recorder.count("finish 0") + recorder.count("state 0"), 0) << recorder.joined();
        ASSERT_EQ(player->playbackState(), FFMoviePlaybackState::Playing);
    }
    ASSERT_TRUE(ended(player, recorder, 10));
    EXPECT_EQ(recorder.count("finish 0"), 1);
}

TEST_F(FFMoviePlayerTest, StopWhilePausedEndsOnceAndPlayStartsAgain) {
    std::string path = clip(dir.path(), "stop.mp4", 4, 10, kH264, true);
    Recorder recorder;
    auto player = make(path, recorder);
    player->play(); // with no thread, play prepares
    player->play(); // and a second call starts no second thread
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return player->currentPlaybackTime() >= 1.0; }, 3));
    player->pause();
    player->stop();
    EXPECT_FALSE(player->isThreadRunning());
    testsupport::settle(player.get());
    EXPECT_EQ(recorder.count("state 0"), 1);
    EXPECT_EQ(recorder.count("finish 0"), 1);

    std::size_t before = recorder.frameCount();
    player->play();
    ASSERT_TRUE(testsupport::playUntil(
        player.get(), [&] { return recorder.frameCount() > before; }, 2));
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

TEST_F(FFMoviePlayerTest, PauseAndPlayWhileTheMovieOpensPlayItThrough) {
    std::string path = clip(dir.path(), "opening.mp4", 2, 10, kH264, true);
    Recorder recorder;
    auto player = make(path, recorder);
    // The decode thread is opening the movie and setting up its sound meanwhile.
    player->prepareToPlay();
    // Until it draws its first picture.
    for (int i = 0; i < 1'000'000 && recorder.frameCount() == 0; ++i) {
        player->pause();
        player->play();
    }
    ASSERT_TRUE(ended(player, recorder, 6))
        << recorder.events.size() << " events, the last " << recorder.events.back();
    EXPECT_EQ(recorder.frames.size(), 20u);
    EXPECT_EQ(recorder.events.back(), "finish 0");
    EXPECT_EQ(player->playbackState(), FFMoviePlaybackState::Stopped);
}

TEST_F(FFMoviePlayerTest, WithoutASoundDeviceThePicturesPlayOnTheClockSilently) {
    // The shared output cannot open its device ('nohw'): the sound is left out and the pictures
    // keep their own time instead of waiting for a sound clock that never moves.
    av::AudioOutputUnit::setNoHardwareForTesting(true);
    std::string path = clip(dir.path(), "nodevice.mp4", 4, 10, kH264, true);
    ASSERT_FALSE(path.empty());
    Recorder recorder;
    auto player = make(path, recorder, 4);
    player->prepareToPlay();
    const bool finished = ended(player, recorder, 6);
    av::AudioOutputUnit::setNoHardwareForTesting(false);
    ASSERT_TRUE(finished) << recorder.joined();
    EXPECT_TRUE(recorder.has("finish 0")) << recorder.joined();
    EXPECT_FALSE(recorder.has("finish 1"));
    ASSERT_EQ(recorder.frames.size(), 40u);
    EXPECT_NEAR(recorder.frames.back().clock - recorder.frames.front().clock, 3.9, 0.02);
    EXPECT_EQ(recorder.frames.back().audioTime, -1.0) << "no sound track";
    EXPECT_EQ(recorder.frames[5].second, 0);
    EXPECT_EQ(recorder.frames.back().second, 3);
}

// What the player says it plays is what the screen shows, with sound and without: from the first
// picture of a start or of a seek on, at every moment the time reported is the stamp of the picture
// drawn last, and the view shows that picture. A seek's picture is drawn before the clock moves.
TEST_F(FFMoviePlayerTest, TheTimeReportedIsThatOfThePictureOnScreen) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "with sound" : "silent");
        // Five pictures a second, a key frame each second: a picture late by one shows.
        std::string path = clip(dir.path(), sound ? "shown-a.mp4" : "shown-b.mp4", 8, 5,
                                "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 5", sound);
        ASSERT_FALSE(path.empty());
        Recorder recorder;
        auto player = make(path, recorder, 8);
        player->view()->setFrame({{0, 0}, {160, 90}});
        auto lastDrawn = [&]() -> std::optional<Recorder::Frame> {
            std::lock_guard lock(recorder.mutex);
            if (recorder.frames.empty()) return std::nullopt;
            return recorder.frames.back();
        };
        auto onScreen = [&] {
            const auto& contents = player->movieView()->layer()->contents();
            if (!contents || !contents->bitmap()) return -1;
            const auto& bitmap = *contents->bitmap();
            return testsupport::secondShownAt(bitmap, bitmap.width() / 2, bitmap.height() * 3 / 4, 8);
        };
        // Moves the clock on in small steps, looking at the player after each.
        auto watch = [&](double seconds, const std::string& what) {
            const double end = fnd::Clock::now() + seconds;
            int mismatches = 0;
            for (; fnd::Clock::now() < end; fnd::Clock::advanceTo(fnd::Clock::now() + 0.02)) {
                ASSERT_TRUE(testsupport::settle(player.get()));
                const auto drawn = lastDrawn();
                if (!drawn) continue;
                const double reported = player->currentPlaybackTime();
                if (std::abs(reported - double(drawn->pts) / 1e6) > 0.001 || onScreen() != drawn->second) {
                    if (++mismatches <= 3)
                        ADD_FAILURE() << what << ": at " << fnd::Clock::now() << " the time says " << reported
                                      << " s, the last picture drawn is stamped " << double(drawn->pts) / 1e6
                                      << " s (second " << drawn->second << "), the view shows second "
                                      << onScreen();
                }
            }
        };
        player->prepareToPlay();
        ASSERT_TRUE(testsupport::settle(player.get()));
        ASSERT_EQ(recorder.frameCount(), 1u) << "the first picture is drawn before the clock moves";
        watch(1.5, "playing");
        for (double target : {4.0, 1.0, 6.2}) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(testsupport::settle(player.get()));
            const std::size_t before = recorder.frameCount();
            player->setCurrentPlaybackTime(target);
            ASSERT_TRUE(testsupport::settle(player.get()));
            ASSERT_EQ(recorder.frameCount(), before + 1) << "the target's picture is drawn before the clock moves";
            EXPECT_EQ(lastDrawn()->pts, std::llround(target * 1e6));
            EXPECT_NEAR(player->currentPlaybackTime(), target, 0.001) << "and its time reported";
            EXPECT_EQ(onScreen(), int(target)) << "and shown";
            watch(1.0, "after the seek");
        }
        // Its pictures are told to this recorder alone.
        player->stop();
        testsupport::settle(nullptr);
    }
}
