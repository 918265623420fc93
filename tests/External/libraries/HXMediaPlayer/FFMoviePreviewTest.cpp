#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"

#include "Platform/Media/VideoDecoder.h"

#include "support/MediaClips.h"
#include "support/PictureChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>

using testsupport::ClipSpec;

namespace {

// The second shown in the middle of the picture's coloured part (below the band).
int secondShown(const gfx::Image& image, int seconds) {
    const gfx::Bitmap& bitmap = *image.bitmap();
    return testsupport::secondShownAt(bitmap, bitmap.width() / 2, bitmap.height() * 3 / 4, seconds);
}

} // namespace

TEST(FFMoviePreview, ContainersAndCodecsGiveDurationsAndTheRightPictures) {
    testsupport::TempDir dir;
    struct Case {
        ClipSpec spec;
    } cases[] = {
        {{"h264.mp4", 160, 90, 6, 2, "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 5"}},
        {{"mpeg4.avi", 160, 90, 6, 2, "-c:v mpeg4 -q:v 2 -g 5"}},
        {{"vp8.webm", 160, 90, 6, 2, "-c:v libvpx -b:v 400k -g 5"}},
        {{"h264.mkv", 160, 90, 6, 2, "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -bf 2 -g 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.name);
        std::string path = testsupport::makeClip(dir.path(), c.spec);
        ASSERT_FALSE(path.empty());
        auto preview = FFMoviePreview::create(path);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->moviePath(), path);
        EXPECT_EQ(preview->sourceWidth(), 160);
        EXPECT_EQ(preview->sourceHeight(), 90);

        auto probed = testsupport::probeDuration(path);
        auto rate = testsupport::probeFrameRate(path);
        ASSERT_TRUE(probed && rate);
        EXPECT_NEAR(preview->duration(), *probed, 1.0 / *rate);

        // Out of order on purpose: every request seeks afresh. 2.4 rounds to 2, 2.5 to 3.
        struct Ask {
            double time;
            int second;
        } asks[] = {{4, 4}, {0, 0}, {2.4, 2}, {2.5, 3}, {5, 5}, {1, 1}};
        for (const auto& ask : asks) {
            auto image = preview->imagePreviewAtTime(ask.time, {0, 0});
            ASSERT_TRUE(image) << ask.time;
            EXPECT_EQ(image->pixelWidth(), 160);
            EXPECT_EQ(image->pixelHeight(), 90);
            EXPECT_EQ(secondShown(*image, 6), ask.second) << ask.time;
        }
        // The same picture ffmpeg takes out of the file at that time.
        auto image = preview->imagePreviewAtTime(3, {0, 0});
        ASSERT_TRUE(image);
        EXPECT_LT(testsupport::meanDifference(*image->bitmap(), testsupport::ffmpegFrame(path, 3, 0, 0)),
                  4.0);

        // At and past the end the last picture stays, and a later request still seeks back.
        for (double time : {6.0, 60.0, 1e12}) {
            auto last = preview->imagePreviewAtTime(time, {0, 0});
            ASSERT_TRUE(last) << time;
            EXPECT_EQ(secondShown(*last, 6), 5) << time;
        }
        auto back = preview->imagePreviewAtTime(1, {0, 0});
        ASSERT_TRUE(back);
        EXPECT_EQ(secondShown(*back, 6), 1);
    }
}

TEST(FFMoviePreview, TimesAtOrPastTheLastPictureGiveTheLastPicture) {
    testsupport::TempDir dir;
    const std::string h264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
    struct Case {
        ClipSpec spec;
        double time;
        int second;
    } cases[] = {
        // A one-second clip: half its length rounds to 1 s, the very end.
        {{"one.mkv", 160, 90, 1, 25, h264}, 1, 0},
        {{"one.avi", 160, 90, 1, 25, "-c:v mpeg4"}, 1, 0},
        {{"one.3gp", 176, 144, 1, 25, h264}, 0.5, 0},
        // 19.6 s rounds to 20 s, the end of a 20 s clip; the last key frame is far back.
        {{"twenty.mkv", 160, 90, 20, 5, h264 + " -g 40"}, 19.6, 19},
        {{"twenty.mp4", 160, 90, 20, 5, h264 + " -g 40 -bf 2"}, 20, 19},
        {{"twenty.webm", 160, 90, 20, 5, "-c:v libvpx -b:v 200k -g 40"}, 25, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.name);
        std::string path = testsupport::makeClip(dir.path(), c.spec);
        ASSERT_FALSE(path.empty());
        auto preview = FFMoviePreview::create(path);
        ASSERT_TRUE(preview);
        EXPECT_NEAR(preview->duration(), c.spec.seconds, 1.0 / c.spec.fps);
        auto image = preview->imagePreviewAtTime(c.time, {80, 80});
        ASSERT_TRUE(image) << c.time;
        EXPECT_EQ(secondShown(*image, c.spec.seconds), c.second) << c.time;
        // The first picture is still there afterwards.
        auto first = preview->imagePreviewAtTime(0, {80, 80});
        ASSERT_TRUE(first);
        EXPECT_EQ(secondShown(*first, c.spec.seconds), 0);
    }
}

TEST(FFMoviePreview, ClipsWhoseFirstStampIsFarFromZeroCountFromTheirStart) {
    testsupport::TempDir dir;
    const std::string h264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 4";
    for (const std::string name : {"late.mp4", "late.mkv", "late.3gp", "late.ts", "early.ts"}) {
        SCOPED_TRACE(name);
        // Stamps from 1000 s on, or from MPEG-TS's usual 1.4 s.
        const std::string offset = name.starts_with("late") ? " -output_ts_offset 1000" : "";
        std::string path = testsupport::makeClip(dir.path(), {name, 176, 144, 4, 2, h264 + offset});
        ASSERT_FALSE(path.empty());
        auto preview = FFMoviePreview::create(path);
        ASSERT_TRUE(preview);
        EXPECT_NEAR(preview->duration(), 4.0, 0.5);
        auto probed = av::VideoDecoder::probeDuration(path);
        ASSERT_TRUE(probed);
        EXPECT_DOUBLE_EQ(*probed, preview->duration());

        for (auto [time, second] :
             {std::pair{0.0, 0}, {3.0, 3}, {std::round(0.5 * preview->duration()), 2}}) {
            auto image = preview->imagePreviewAtTime(time, {0, 0});
            ASSERT_TRUE(image) << time;
            EXPECT_EQ(secondShown(*image, 4), second) << time;
        }
    }
}

TEST(FFMoviePreview, TurnedClipsComeOutUpright) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        int rotate;
        fnd::Size upright;  // the upright picture's own size
        fnd::Size fittedIn; // ... fitted into a 45 × 45 box
    } cases[] = {
        {"quarter.3gp", 90, {90, 160}, {25.3125, 45}},
        {"half.mp4", 180, {160, 90}, {45, 25.3125}},
        {"three.3gp", 270, {90, 160}, {25.3125, 45}},
        {"quarter.mp4", 90, {90, 160}, {25.3125, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec{c.name, 160, 90, 3, 1};
        spec.rotate = c.rotate;
        std::string path = testsupport::makeClip(dir.path(), spec);
        ASSERT_FALSE(path.empty());
        auto preview = FFMoviePreview::create(path);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->sourceWidth(), 160) << "the coded size, as stored";
        fnd::Size fitted = preview->aspectDimensionsForSize({45, 45});
        EXPECT_DOUBLE_EQ(fitted.width, c.fittedIn.width);
        EXPECT_DOUBLE_EQ(fitted.height, c.fittedIn.height);

        auto image = preview->imagePreviewAtTime(2, {0, 0});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), int(c.upright.width));
        EXPECT_EQ(image->pixelHeight(), int(c.upright.height));
        // As ffmpeg shows it, turned by the stream's display matrix.
        EXPECT_LT(testsupport::meanDifference(*image->bitmap(), testsupport::ffmpegFrame(path, 2, 0, 0)),
                  6.0);
        const gfx::Bitmap& bitmap = *image->bitmap();
        EXPECT_EQ(testsupport::secondShownAt(bitmap, bitmap.width() / 2, bitmap.height() / 2, 3), 2);

        auto small = preview->imagePreviewAtTime(1, {45, 45});
        ASSERT_TRUE(small);
        EXPECT_EQ(small->pixelWidth(), int(c.fittedIn.width));
        EXPECT_EQ(small->pixelHeight(), int(c.fittedIn.height));
    }
}

TEST(FFMoviePreview, FrameAtHalfOfALongClipFittedIntoABox) {
    testsupport::TempDir dir;
    // A key frame every 10 s, so the picture at 31 s is decoded forward from the one at 30 s.
    std::string path = testsupport::makeClip(
        dir.path(), {"long.mp4", 640, 360, 61, 1, "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10"});
    ASSERT_FALSE(path.empty());
    auto preview = FFMoviePreview::create(path);
    ASSERT_TRUE(preview);
    EXPECT_NEAR(preview->duration(), 61.0, 1.0);

    // Half of the duration, rounded: round(30.5) = 31.
    double half = preview->duration() * 0.5;
    auto image = preview->imagePreviewAtTime(std::round(half), {320, 240});
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 320);
    ASSERT_EQ(image->pixelHeight(), 180);
    EXPECT_EQ(secondShown(*image, 61), 31);
    // The band covers the top quarter: the picture was scaled whole, not cropped or squeezed.
    const gfx::Bitmap& bitmap = *image->bitmap();
    EXPECT_TRUE(testsupport::isWhite(bitmap.pixel(160, 40)));
    EXPECT_FALSE(testsupport::isWhite(bitmap.pixel(160, 50)));
    EXPECT_LT(testsupport::meanDifference(bitmap, testsupport::ffmpegFrame(path, 31, 320, 180)), 6.0);

    for (auto [time, second] : {std::pair{12.4, 12}, {12.5, 13}, {59.6, 60}, {0.4, 0}}) {
        auto picture = preview->imagePreviewAtTime(time, {320, 240});
        ASSERT_TRUE(picture) << time;
        EXPECT_EQ(secondShown(*picture, 61), second) << time;
    }
}

TEST(FFMoviePreview, PicturesFitTheBoxKeepingTheirAspectAndNeverGrow) {
    testsupport::TempDir dir;
    std::string path = testsupport::makeClip(dir.path(), {"hd.mp4", 1280, 720, 1, 1});
    ASSERT_FALSE(path.empty());
    auto preview = FFMoviePreview::create(path);
    ASSERT_TRUE(preview);
    struct Case {
        fnd::Size box, fitted;
    } cases[] = {
        {{160, 160}, {160, 90}},    {{0, 0}, {1280, 720}},     {{4000, 4000}, {1280, 720}},
        {{0, 90}, {160, 90}},       {{640, 0}, {640, 360}},    {{320, 240}, {320, 180}},
        {{1280, 720}, {1280, 720}}, {{90, 160}, {90, 50.625}},
    };
    for (const auto& c : cases) {
        fnd::Size fitted = preview->aspectDimensionsForSize(c.box);
        EXPECT_DOUBLE_EQ(fitted.width, c.fitted.width) << c.box.width << "x" << c.box.height;
        EXPECT_DOUBLE_EQ(fitted.height, c.fitted.height) << c.box.width << "x" << c.box.height;
        auto image = preview->imagePreviewAtTime(0, c.box);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), int(c.fitted.width));
        EXPECT_EQ(image->pixelHeight(), int(c.fitted.height));
    }
}

TEST(FFMoviePreview, TheFirstVideoStreamIsChosenBehindAudio) {
    testsupport::TempDir dir;
    ClipSpec spec{"sound-first.mp4", 160, 90, 3, 2};
    spec.audioFirst = true;
    std::string path = testsupport::makeClip(dir.path(), spec);
    ASSERT_FALSE(path.empty());
    auto preview = FFMoviePreview::create(path);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->sourceWidth(), 160);
    auto image = preview->imagePreviewAtTime(2, {0, 0});
    ASSERT_TRUE(image);
    EXPECT_EQ(secondShown(*image, 3), 2);
}

TEST(FFMoviePreview, FilesWithoutPicturesAnswerNone) {
    testsupport::TempDir dir;
    std::string sound = testsupport::makeAudioOnlyClip(dir.path());
    std::string mp4 = testsupport::makeClip(dir.path(), {"whole.mp4", 160, 90, 4, 2});
    std::string avi = testsupport::makeClip(dir.path(), {"whole.avi", 160, 90, 4, 2, "-c:v mpeg4 -g 2"});
    ASSERT_FALSE(sound.empty() || mp4.empty() || avi.empty());
    std::ofstream(dir.file("empty.mp4")).close();
    std::ofstream(dir.file("text.avi")) << "not a movie at all\n";

    for (const std::string& path :
         {dir.file("missing.mp4"), sound, dir.file("empty.mp4"), dir.file("text.avi"),
          // The index of an MP4 sits at its end: half the file has none.
          testsupport::truncatedCopy(mp4, 0.5, "half.mp4")}) {
        EXPECT_FALSE(FFMoviePreview::create(path)) << path;
    }

    // An AVI cut in the middle of its pictures still opens; they end where the bytes do, and the
    // last one left stays on screen after that.
    auto cut = FFMoviePreview::create(testsupport::truncatedCopy(avi, 0.5, "half.avi", "movi"));
    ASSERT_TRUE(cut);
    auto first = cut->imagePreviewAtTime(0, {80, 80});
    ASSERT_TRUE(first);
    EXPECT_EQ(secondShown(*first, 4), 0);
    auto last = cut->imagePreviewAtTime(3, {80, 80});
    ASSERT_TRUE(last);
    EXPECT_LT(secondShown(*last, 4), 3);
}

TEST(FFMoviePreview, ExtractorsTakeTurnsThroughTheClassLock) {
    testsupport::TempDir dir;
    std::string a = testsupport::makeClip(dir.path(), {"a.mp4", 160, 90, 3, 1});
    std::string b = testsupport::makeClip(dir.path(), {"b.webm", 160, 90, 3, 1, "-c:v libvpx -b:v 200k"});
    auto first = FFMoviePreview::create(a);
    auto second = FFMoviePreview::create(b);
    ASSERT_TRUE(first && second);

    gfx::Image::Ptr firstImage, secondImage;
    std::atomic<int> started{0}, finished{0};
    std::unique_lock held(FFMoviePreview::classLock());
    std::thread one([&] {
        ++started;
        firstImage = first->imagePreviewAtTime(1, {0, 0});
        ++finished;
    });
    std::thread two([&] {
        ++started;
        secondImage = second->imagePreviewAtTime(2, {0, 0});
        ++finished;
    });
    while (started < 2)
        std::this_thread::yield();
    // Neither can get past the lock this test holds.
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(first->duration(), 3.0, 0.01) << "the duration does not wait for the lock";
    held.unlock();
    one.join();
    two.join();
    ASSERT_TRUE(firstImage && secondImage);
    EXPECT_EQ(secondShown(*firstImage, 3), 1);
    EXPECT_EQ(secondShown(*secondImage, 3), 2);
}
