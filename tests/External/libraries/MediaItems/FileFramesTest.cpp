#include "External/libraries/MediaItems/File.h"

#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"

#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/PictureChecks.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

using testsupport::ClipSpec;

namespace {

class FileFrames : public ::testing::Test {
protected:
    FileFrames() {
        ApplicationCategories::resetForTesting();
        ImageCache::resetForTesting();
    }
    ~FileFrames() override {
        ApplicationCategories::resetForTesting();
        ImageCache::resetForTesting();
    }

    // A file on the device (type 1) at an absolute local path.
    static std::shared_ptr<File> localFile(const std::string& path) {
        auto file = std::make_shared<File>();
        file->setType(1);
        file->setLocalType(1);
        file->setLocalPath(path);
        file->setName(fnd::text::lastPathComponent(path));
        file->setFilename(file->name());
        return file;
    }
    static int secondShown(const gfx::Image& image, int seconds) {
        const gfx::Bitmap& b = *image.bitmap();
        return testsupport::secondShownAt(b, b.width() / 2, b.height() * 3 / 4, seconds);
    }
    // Waits (turning the main loop) until the item's bulk generation has ended.
    static bool waitForBulkEnd(const File& file) {
        return testsupport::turnMainLoopUntil([&] { return !file.performingBulkThumbnailGeneration(); });
    }

    testsupport::ScopedSandbox sandbox;
    const std::filesystem::path dir = sandbox.dir().path();
};

// Frames handed to a bulk handler, by index.
struct Delivered {
    std::mutex lock;
    std::vector<std::pair<int, int>> frames; // (index, second shown or -1)
    void add(int index, int second) {
        std::lock_guard guard(lock);
        frames.emplace_back(index, second);
    }
    std::vector<std::pair<int, int>> all() {
        std::lock_guard guard(lock);
        return frames;
    }
};

} // namespace

TEST_F(FileFrames, AFormatThePlatformDoesNotPlayGivesTheFrameAtHalfItsLength) {
    std::string path = testsupport::makeClip(dir, {"long.avi", 320, 180, 61, 1, "-c:v mpeg4 -q:v 3 -g 10"});
    ASSERT_FALSE(path.empty());
    auto file = localFile(path);
    ASSERT_EQ(file->fileSize(), 0u) << "the size is only on disk";
    auto frame = file->generateThumbnailForTime(0, 0.5f, {160, 160});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelWidth(), 160);
    EXPECT_EQ(frame->pixelHeight(), 90);
    EXPECT_EQ(secondShown(*frame, 61), 31) << "round(0.5 × 61)";
    EXPECT_NEAR(file->duration(), *testsupport::probeDuration(path), 1.0);

    auto atTime = file->generateThumbnailForTime(12.4f, {0, 0});
    ASSERT_TRUE(atTime);
    EXPECT_EQ(atTime->pixelWidth(), 320);
    EXPECT_EQ(secondShown(*atTime, 61), 12);
    EXPECT_NE(file->thumbStatus(), File::ThumbStatusFailed);

    // Only files on the device make frames.
    auto server = localFile(path);
    server->setType(0);
    EXPECT_FALSE(server->canGenerateThumbnail());
    EXPECT_FALSE(server->generateThumbnailForTime(1, {0, 0}));
    EXPECT_EQ(server->thumbStatus(), File::ThumbStatusFailed);

    // Past the end the last picture stays; no movie in the file: failed.
    auto past = file->generateThumbnailForTime(70, {0, 0});
    ASSERT_TRUE(past);
    EXPECT_EQ(secondShown(*past, 61), 60);
    EXPECT_NE(file->thumbStatus(), File::ThumbStatusFailed);
    std::ofstream(dir / "notes.avi") << "not a movie";
    auto notes = localFile((dir / "notes.avi").string());
    EXPECT_FALSE(notes->generateThumbnailForTime(0, {0, 0}));
    EXPECT_EQ(notes->thumbStatus(), File::ThumbStatusFailed);

    // Nothing to read at all: none, and the state is left alone.
    auto missing = localFile((dir / "missing.avi").string());
    EXPECT_FALSE(missing->generateThumbnailForTime(0, {0, 0}));
    EXPECT_EQ(missing->thumbStatus(), File::ThumbStatusNone);
}

TEST_F(FileFrames, APlatformFormatGivesTheFrameAtTheWholeSecond) {
    std::string path = testsupport::makeClip(dir, {"clip.mp4", 160, 90, 6, 2});
    auto file = localFile(path);
    auto frame = file->generateThumbnailForTime(2.6f, {0, 0});
    ASSERT_TRUE(frame);
    EXPECT_EQ(secondShown(*frame, 6), 3) << "value 90 on timescale 30";
    EXPECT_EQ(file->duration(), 0) << "a time, not a fraction: the duration is not read";

    auto half = file->generateThumbnailForTime(0, 0.5f, {80, 80});
    ASSERT_TRUE(half);
    EXPECT_NEAR(file->duration(), 6.0, 0.5);
    EXPECT_EQ(secondShown(*half, 6), 3);
    EXPECT_EQ(half->pixelWidth(), 80);
    EXPECT_EQ(half->pixelHeight(), 45);

    // Turned upright by the video's rotation.
    ClipSpec turned{"turned.mov", 160, 90, 3, 1};
    turned.rotate = 90;
    auto rotated = localFile(testsupport::makeClip(dir, turned));
    auto upright = rotated->generateThumbnailForTime(1, {0, 0});
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 90);
    EXPECT_EQ(upright->pixelHeight(), 160);

    // Past the end the platform's generator has no picture: the first one stands in.
    auto past = file->generateThumbnailForTime(9, {0, 0});
    ASSERT_TRUE(past);
    EXPECT_EQ(secondShown(*past, 6), 0);
    EXPECT_NE(file->thumbStatus(), File::ThumbStatusFailed);
}

TEST_F(FileFrames, AMiddlePictureThatCannotBeDecodedGivesTheFirst) {
    // Every picture a key frame; those from the sixth on (5 s) overwritten with zeros, the chunk
    // headers and the index left whole, so reading works and decoding fails.
    std::string path = testsupport::makeClip(dir, {"damaged.avi", 160, 90, 30, 1, "-c:v mpeg4 -g 1"});
    ASSERT_FALSE(path.empty());
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t index = bytes.rfind("idx1");
    int pictures = 0;
    for (std::size_t at = bytes.find("00dc", bytes.find("movi")); at < index;
         at = bytes.find("00dc", at + 8)) {
        const auto* size = reinterpret_cast<const unsigned char*>(bytes.data() + at + 4);
        const std::size_t length = size[0] | size[1] << 8 | size[2] << 16 | std::size_t(size[3]) << 24;
        if (pictures++ >= 5) std::fill_n(bytes.begin() + std::ptrdiff_t(at + 8), length, '\0');
        at += length;
    }
    ASSERT_EQ(pictures, 30);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    auto file = localFile(path);
    auto frame = file->generateThumbnailForTime(0, 0.5f, {0, 0});
    ASSERT_TRUE(frame) << "the first picture instead of the middle one";
    EXPECT_EQ(secondShown(*frame, 30), 0);
    EXPECT_NE(file->thumbStatus(), File::ThumbStatusFailed);
}

TEST_F(FileFrames, OneSecondClipsGetTheirPictureAtHalfTheirLength) {
    // Half of one second rounds to 1 s, the very end of the clip, on both routes.
    for (const ClipSpec& spec :
         {ClipSpec{"short.mkv", 160, 90, 1, 25}, ClipSpec{"short.3gp", 176, 144, 1, 30},
          ClipSpec{"short.avi", 160, 90, 1, 10, "-c:v mpeg4"}, ClipSpec{"short.mp4", 160, 90, 1, 25},
          ClipSpec{"short.m4v", 160, 90, 1, 1}}) {
        SCOPED_TRACE(spec.name);
        auto file = localFile(testsupport::makeClip(dir, spec));
        auto frame = file->generateThumbnailForTime(0, 0.5f, {80, 80});
        ASSERT_TRUE(frame);
        EXPECT_EQ(secondShown(*frame, 1), 0);
        EXPECT_NE(file->thumbStatus(), File::ThumbStatusFailed);
    }
}

TEST_F(FileFrames, DurationsOfBothKindsAgreeWithTheProbe) {
    for (const ClipSpec& spec : {ClipSpec{"d.avi", 160, 90, 7, 2, "-c:v mpeg4"},
                                 ClipSpec{"d.mp4", 160, 90, 5, 3}, ClipSpec{"d.m4v", 160, 90, 4, 1}}) {
        std::string path = testsupport::makeClip(dir, spec);
        const double expected = *testsupport::probeDuration(path);
        const double frame = 1.0 / *testsupport::probeFrameRate(path);
        auto now = localFile(path);
        EXPECT_TRUE(now->generateDurationAsync(false));
        EXPECT_NEAR(now->duration(), expected, frame) << path;
        auto later = localFile(path);
        EXPECT_TRUE(later->generateDurationAsync(true));
        testsupport::turnMainLoopUntil([&] { return later->duration() > 0; });
        EXPECT_NEAR(later->duration(), expected, frame) << path;
    }
    File nowhere;
    EXPECT_FALSE(nowhere.generateDurationAsync(false));
    auto missing = localFile((dir / "missing.mov").string());
    missing->setDuration(5);
    EXPECT_TRUE(missing->generateDurationAsync(false));
    EXPECT_EQ(missing->duration(), 0) << "an unreadable asset has no duration";
}

TEST_F(FileFrames, BulkFramesArriveInOrderAndStopWhenCancelled) {
    // The FFmpeg extractor takes whole seconds (1.5 rounds to 2); the platform's generator asks for
    // value 45 on timescale 30, which is 1.5 s.
    struct Case {
        ClipSpec spec;
        int secondAt1_5;
    } cases[] = {{{"bulk.avi", 160, 90, 6, 2, "-c:v mpeg4 -g 2"}, 2}, {{"bulk.mp4", 160, 90, 6, 2}, 1}};
    for (const auto& [spec, secondAt1_5] : cases) {
        SCOPED_TRACE(spec.name);
        auto file = localFile(testsupport::makeClip(dir, spec));

        Delivered all;
        file->generateThumbnailsForTimes({1.5f, 2.0f, 4.0f}, {0, 0}, [&](int index, gfx::Image::Ptr frame) {
            all.add(index, frame ? secondShown(*frame, 6) : -1);
        });
        ASSERT_TRUE(waitForBulkEnd(*file));
        EXPECT_EQ(all.all(), (std::vector<std::pair<int, int>>{{0, secondAt1_5}, {1, 2}, {2, 4}}));

        // Cancelled while the first frame is handed over: nothing after it.
        Delivered some;
        file->generateThumbnailsForTimes({1.5f, 2.0f, 3.0f, 4.0f}, {0, 0},
                                         [&](int index, gfx::Image::Ptr frame) {
                                             some.add(index, frame ? secondShown(*frame, 6) : -1);
                                             if (index == 0) file->cancelBulkThumbnailGeneration();
                                         });
        ASSERT_TRUE(waitForBulkEnd(*file));
        EXPECT_EQ(some.all(), (std::vector<std::pair<int, int>>{{0, secondAt1_5}}));
        EXPECT_TRUE(file->shouldCancelBulkThumbnailGeneration());

        // Cancelling with nothing running changes nothing.
        file->cancelBulkThumbnailGeneration();
        Delivered after;
        file->generateThumbnailsForTimes({5.0f}, {0, 0}, [&](int index, gfx::Image::Ptr frame) {
            after.add(index, frame ? secondShown(*frame, 6) : -1);
        });
        ASSERT_TRUE(waitForBulkEnd(*file));
        EXPECT_EQ(after.all(), (std::vector<std::pair<int, int>>{{0, 5}}));
    }
}

TEST_F(FileFrames, ANewBulkGenerationWaitsForTheOneRunning) {
    auto file = localFile(testsupport::makeClip(dir, {"wait.avi", 160, 90, 4, 1, "-c:v mpeg4"}));
    std::promise<void> firstHeld, release;
    auto released = release.get_future().share();
    std::atomic<bool> firstEnded{false};
    file->generateThumbnailsForTimes({0.0f, 1.0f}, {0, 0}, [&](int index, gfx::Image::Ptr) {
        if (index == 0) {
            firstHeld.set_value();
            released.wait();
        }
        if (index == 1) firstEnded = true;
    });
    firstHeld.get_future().wait();
    file->cancelBulkThumbnailGeneration();

    // The first cannot end before this test lets it go; the second call must not return before.
    std::atomic<bool> letGo{false}, secondWaited{false};
    std::promise<int> secondFrame;
    std::thread second([&] {
        file->generateThumbnailsForTimes({2.0f}, {0, 0}, [&](int, gfx::Image::Ptr frame) {
            secondFrame.set_value(frame ? secondShown(*frame, 4) : -1);
        });
        secondWaited = letGo.load();
    });
    EXPECT_TRUE(file->performingBulkThumbnailGeneration());
    letGo = true;
    release.set_value();
    second.join();
    EXPECT_TRUE(secondWaited);
    EXPECT_FALSE(firstEnded) << "the first was cancelled before its second frame";
    EXPECT_EQ(secondFrame.get_future().get(), 2);
    ASSERT_TRUE(waitForBulkEnd(*file));
}

TEST_F(FileFrames, TheSharedExtractorStaysUntilARunningGenerationEnds) {
    auto file = localFile(testsupport::makeClip(dir, {"shared.avi", 160, 90, 4, 1, "-c:v mpeg4"}));
    file->setUseCommonFFPreview(true);
    EXPECT_TRUE(file->useCommonFFPreview());
    ASSERT_TRUE(file->generateThumbnailForTime(1, {0, 0}));

    std::promise<void> held, release;
    auto released = release.get_future().share();
    Delivered frames;
    file->generateThumbnailsForTimes({0.0f, 3.0f}, {0, 0}, [&](int index, gfx::Image::Ptr frame) {
        if (index == 0) {
            held.set_value();
            released.wait();
        }
        frames.add(index, frame ? secondShown(*frame, 4) : -1);
    });
    held.get_future().wait();
    file->setUseCommonFFPreview(false);
    EXPECT_TRUE(file->useCommonFFPreview()) << "still in use by the generation";
    release.set_value();
    ASSERT_TRUE(waitForBulkEnd(*file));
    EXPECT_FALSE(file->useCommonFFPreview());
    EXPECT_EQ(frames.all(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 3}}));
    // Later requests open the file afresh.
    ASSERT_TRUE(file->generateThumbnailForTime(2, {0, 0}));

    File folder;
    folder.setIsDirectory(true);
    folder.setUseCommonFFPreview(true);
    EXPECT_FALSE(folder.useCommonFFPreview()) << "only videos keep an extractor";
}

TEST_F(FileFrames, APlatformBulkGenerationWithoutAnAddressIsAProgrammingError) {
    File nowhere;
    nowhere.setType(1);
    nowhere.setFilename("x.mp4");
    EXPECT_THROW(nowhere.generateThumbnailsForTimes({1.0f}, {0, 0}, nullptr), fnd::AssertionFailure);
    EXPECT_FALSE(nowhere.performingBulkThumbnailGeneration());
}
