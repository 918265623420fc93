#include "Platform/Media/AssetImageGenerator.h"
#include "Platform/Media/URLAsset.h"

#include "support/HTTPTestServer.h"
#include "support/MediaClips.h"
#include "support/PictureChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using av::AssetImageGenerator;
using av::Time;
using av::URLAsset;
using testsupport::ClipSpec;

namespace {

std::shared_ptr<URLAsset> assetAt(const std::string& path, bool precise = false) {
    return URLAsset::make(fnd::URL::fileURLWithPath(path, false), {precise});
}

// The second a picture shows, read well away from its band.
int secondShown(const gfx::Bitmap& bitmap, int seconds) {
    return testsupport::secondShownAt(bitmap, bitmap.width() * 3 / 4, bitmap.height() * 3 / 4, seconds);
}

} // namespace

TEST(URLAsset, DurationsAgreeWithTheProbeWhetherLoadedNowOrInTheBackground) {
    testsupport::TempDir dir;
    std::vector<std::string> movies = {
        testsupport::makeClip(dir.path(), {"clip.mov", 160, 90, 5, 2}),
        testsupport::makeClip(dir.path(), {"clip.m4v", 160, 90, 4, 3}),
        testsupport::makeClip(dir.path(),
                              {"clip.mp4", 160, 90, 7, 2, "-c:v libx264 -preset ultrafast -bf 3"}),
        testsupport::makeClip(dir.path(), {"clip.webm", 160, 90, 3, 2, "-c:v libvpx -b:v 200k"}),
        testsupport::makeAudioOnlyClip(dir.path()), // an asset without pictures still has a length
    };
    for (const auto& path : movies) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(path.empty());
        auto probed = testsupport::probeDuration(path);
        ASSERT_TRUE(probed);
        const double frame = 1.0 / testsupport::probeFrameRate(path).value_or(50);

        auto now = assetAt(path);
        EXPECT_EQ(now->statusOfValueForKey("duration"), URLAsset::KeyValueStatus::Unknown);
        Time duration = now->duration();
        ASSERT_TRUE(duration.isValid());
        EXPECT_NEAR(duration.seconds(), *probed, frame);
        EXPECT_EQ(now->statusOfValueForKey("duration"), URLAsset::KeyValueStatus::Loaded);

        auto later = assetAt(path, true);
        EXPECT_TRUE(later->prefersPreciseDurationAndTiming());
        std::promise<URLAsset::KeyValueStatus> loaded;
        later->loadValuesAsynchronouslyForKeys(
            {"duration"}, [&] { loaded.set_value(later->statusOfValueForKey("duration")); });
        EXPECT_EQ(loaded.get_future().get(), URLAsset::KeyValueStatus::Loaded);
        EXPECT_EQ(later->duration(), duration);
    }

    std::ofstream(dir.file("notes.mov")) << "not a movie\n";
    for (const auto& path : {dir.file("missing.mov"), dir.file("notes.mov")}) {
        auto asset = assetAt(path);
        std::promise<void> done;
        asset->loadValuesAsynchronouslyForKeys({"duration", "tracks"}, [&] { done.set_value(); });
        done.get_future().get();
        EXPECT_EQ(asset->statusOfValueForKey("duration"), URLAsset::KeyValueStatus::Failed) << path;
        EXPECT_EQ(asset->statusOfValueForKey("tracks"), URLAsset::KeyValueStatus::Failed) << path;
        EXPECT_FALSE(asset->duration().isValid()) << path;
        EXPECT_TRUE(std::isnan(asset->duration().seconds()));
    }
}

TEST(URLAsset, AnAddressUnderLocalhostIsReachedWithItsOwnName) {
    // The system's resolver here need not know "media.localhost"; the address must still reach
    // the loopback server, and the server must see the name the address gave (a signed storage
    // address is signed for it).
    testsupport::TempDir dir;
    const std::string clip = testsupport::makeClip(dir.path(), {"clip.mp4", 160, 90, 3, 2});
    ASSERT_FALSE(clip.empty());
    testsupport::HTTPTestServer server;
    std::mutex lock;
    std::set<std::string> hosts;
    server.server().set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
        std::lock_guard guard(lock);
        hosts.insert(request.get_header_value("Host"));
        return httplib::Server::HandlerResponse::Unhandled;
    });
    ASSERT_TRUE(server.server().set_mount_point("/media", dir.path()));
    server.start();
    const std::string name = "media.localhost:" + std::to_string(server.port());

    for (const std::string& address :
         {"http://" + name + "/media/clip.mp4",
          "HTTP://Media.LocalHost.:" + std::to_string(server.port()) + "/media/clip.mp4"}) {
        SCOPED_TRACE(address);
        auto asset = URLAsset::make(*fnd::URL::parse(address), {true});
        const Time duration = asset->duration();
        ASSERT_TRUE(duration.isValid());
        EXPECT_NEAR(duration.seconds(), 3, 0.1);
        EXPECT_EQ(asset->tracksWithMediaType(av::kMediaTypeVideo).size(), 1u);
    }
    std::lock_guard guard(lock);
    EXPECT_EQ(hosts, (std::set<std::string>{name, "Media.LocalHost.:" + std::to_string(server.port())}));
}

TEST(URLAsset, APlaylistFromTheNetworkNeverReadsAFileOnThisMachine) {
    testsupport::TempDir dir;
    const std::string clip = testsupport::makeClip(dir.path(), {"clip.ts", 160, 90, 3, 2});
    ASSERT_FALSE(clip.empty());
    testsupport::HTTPTestServer server;
    ASSERT_TRUE(server.server().set_mount_point("/media", dir.path()));
    auto playlist = [](const std::string& segment) {
        return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\n" + segment + "\n#EXT-X-ENDLIST\n";
    };
    std::string served;
    server.server().Get("/list.m3u8", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(served, "application/vnd.apple.mpegurl");
    });
    server.start();
    const struct {
        const char* what;
        std::string segment;
        bool plays;
    } cases[] = {
        {"a segment on the server", server.url("/media/clip.ts"), true},
        {"a segment on this machine", "file://" + clip, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        served = playlist(c.segment);
        auto asset = URLAsset::make(*fnd::URL::parse(server.url("/list.m3u8")), {true});
        EXPECT_EQ(asset->tracksWithMediaType(av::kMediaTypeVideo).size(), c.plays ? 1u : 0u);
    }
}

TEST(AssetImageGenerator, PicturesAtWholeSecondTimesWithTheirActualTimes) {
    testsupport::TempDir dir;
    std::string path =
        testsupport::makeClip(dir.path(), {"clip.mov", 160, 90, 6, 2, "-c:v libx264 -preset ultrafast -g 4"});
    auto generator = AssetImageGenerator::make(assetAt(path));
    ASSERT_TRUE(generator);
    struct Case {
        Time requested;
        int second;
        Time actual;
    } cases[] = {
        {Time::make(90, 30), 3, Time::make(90, 30)}, // 2.6 s as the media items ask for it: round(2.6) × 30
        {Time::make(45, 30), 1, Time::make(45, 30)}, // a picture starts at 1.5 s
        {Time::make(50, 30), 1, Time::make(45, 30)}, // 1.667 s: the one shown since 1.5 s
        {Time::make(0, 30), 0, Time::make(0, 30)},   {Time::make(5500, 1000), 5, Time::make(5500, 1000)},
    };
    for (const auto& c : cases) {
        Time actual;
        std::string error = "untouched";
        auto picture = generator->copyCGImageAtTime(c.requested, &actual, &error);
        ASSERT_TRUE(picture) << c.requested.value;
        EXPECT_EQ(secondShown(*picture, 6), c.second) << c.requested.value;
        EXPECT_EQ(actual, c.actual) << c.requested.value;
        EXPECT_EQ(error, "");
        EXPECT_EQ(picture->width(), 160);
        EXPECT_EQ(picture->height(), 90);
    }
    for (Time beyond : {Time::make(180, 30), Time::make(6000, 30), Time::invalid()}) {
        Time actual = Time::make(1, 1);
        std::string error;
        EXPECT_FALSE(generator->copyCGImageAtTime(beyond, &actual, &error));
        EXPECT_FALSE(actual.isValid());
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(generator->copyCGImageAtTime(Time::make(30, 30))) << "and back again";
}

TEST(AssetImageGenerator, MaximumSizeBoundsThePictureKeepingItsAspect) {
    testsupport::TempDir dir;
    std::string path = testsupport::makeClip(dir.path(), {"wide.mp4", 640, 360, 2, 1});
    auto generator = AssetImageGenerator::make(assetAt(path));
    struct Case {
        fnd::Size maximum;
        int width, height;
    } cases[] = {
        {{0, 0}, 640, 360}, {{320, 240}, 320, 180},   {{100, 0}, 100, 56},
        {{0, 90}, 160, 90}, {{1000, 1000}, 640, 360},
    };
    for (const auto& c : cases) {
        generator->setMaximumSize(c.maximum);
        auto picture = generator->copyCGImageAtTime(Time::make(1, 1));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), c.width) << c.maximum.width << "x" << c.maximum.height;
        EXPECT_EQ(picture->height(), c.height) << c.maximum.width << "x" << c.maximum.height;
        EXPECT_EQ(secondShown(*picture, 2), 1);
    }
}

TEST(AssetImageGenerator, ThePreferredTransformTurnsARotatedVideoUpright) {
    testsupport::TempDir dir;
    ClipSpec spec{"turned.mp4", 160, 90, 3, 1};
    spec.rotate = 90;
    std::string path = testsupport::makeClip(dir.path(), spec);
    ASSERT_FALSE(path.empty());
    auto generator = AssetImageGenerator::make(assetAt(path));

    // As stored: the band along the top.
    auto stored = generator->copyCGImageAtTime(Time::make(2, 1));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width(), 160);
    EXPECT_EQ(stored->height(), 90);
    EXPECT_TRUE(testsupport::isWhite(stored->pixel(80, 5)));
    EXPECT_FALSE(testsupport::isWhite(stored->pixel(80, 85)));

    // Upright as ffmpeg shows it: turned a quarter, the band along one side.
    generator->setAppliesPreferredTrackTransform(true);
    auto upright = generator->copyCGImageAtTime(Time::make(2, 1));
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width(), 90);
    EXPECT_EQ(upright->height(), 160);
    EXPECT_LT(testsupport::meanDifference(*upright, testsupport::ffmpegFrame(path, 2, 0, 0)), 6.0);
    EXPECT_TRUE(testsupport::isWhite(upright->pixel(5, 80)));
    EXPECT_EQ(testsupport::secondShownAt(*upright, 60, 80, 3), 2);

    generator->setMaximumSize({45, 0});
    auto bounded = generator->copyCGImageAtTime(Time::make(2, 1));
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->width(), 45);
    EXPECT_EQ(bounded->height(), 80);
}

TEST(AssetImageGenerator, BatchesAnswerEveryTimeInOrderAndStopWhenCancelled) {
    testsupport::TempDir dir;
    std::string path = testsupport::makeClip(dir.path(), {"clip.m4v", 160, 90, 6, 2});
    auto generator = AssetImageGenerator::make(assetAt(path));

    struct Answer {
        Time requested;
        int second = -1;
        Time actual;
        AssetImageGenerator::Result result;
    };
    auto run = [&](std::vector<Time> times, bool cancelAfterFirst) {
        std::vector<Answer> answers;
        std::promise<void> done;
        const std::size_t expected = times.size();
        generator->generateCGImagesAsynchronouslyForTimes(
            std::move(times), [&](Time requested, AssetImageGenerator::Picture picture, Time actual,
                                  AssetImageGenerator::Result result, const std::string&) {
                answers.push_back({requested, picture ? secondShown(*picture, 6) : -1, actual, result});
                if (cancelAfterFirst && answers.size() == 1) generator->cancelAllCGImageGeneration();
                if (answers.size() == expected) done.set_value();
            });
        done.get_future().get();
        return answers;
    };
    using R = AssetImageGenerator::Result;

    // Seconds × 30 on timescale 30, as the media items ask for 1.5 s and 2.0 s.
    auto all = run({Time::make(45, 30), Time::make(60, 30), Time::make(150, 30), Time::make(600, 30)}, false);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].requested, Time::make(45, 30));
    EXPECT_EQ(all[0].result, R::Succeeded);
    EXPECT_EQ(all[0].second, 1);
    EXPECT_EQ(all[1].second, 2);
    EXPECT_EQ(all[1].actual, Time::make(60, 30));
    EXPECT_EQ(all[2].second, 5);
    EXPECT_EQ(all[3].result, R::Failed) << "past the end";

    auto cancelled = run({Time::make(45, 30), Time::make(60, 30), Time::make(90, 30)}, true);
    ASSERT_EQ(cancelled.size(), 3u);
    EXPECT_EQ(cancelled[0].result, R::Succeeded);
    EXPECT_EQ(cancelled[1].result, R::Cancelled);
    EXPECT_EQ(cancelled[1].requested, Time::make(60, 30));
    EXPECT_EQ(cancelled[2].result, R::Cancelled);

    auto again = run({Time::make(90, 30)}, false);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].result, R::Succeeded) << "a cancel does not reach later batches";
    EXPECT_EQ(again[0].second, 3);
}

TEST(AssetImageGenerator, AssetsWithoutPicturesFail) {
    testsupport::TempDir dir;
    std::string sound = testsupport::makeAudioOnlyClip(dir.path());
    std::string mp4 = testsupport::makeClip(dir.path(), {"whole.mp4", 160, 90, 3, 1});
    for (const auto& path :
         {sound, dir.file("missing.mp4"), testsupport::truncatedCopy(mp4, 0.5, "half.mp4")}) {
        auto generator = AssetImageGenerator::make(assetAt(path));
        std::string error;
        EXPECT_FALSE(generator->copyCGImageAtTime(Time::make(0, 30), nullptr, &error)) << path;
        EXPECT_FALSE(error.empty());
        std::promise<AssetImageGenerator::Result> answered;
        generator->generateCGImagesAsynchronouslyForTimes(
            {Time::make(0, 30)},
            [&](Time, AssetImageGenerator::Picture, Time, AssetImageGenerator::Result result,
                const std::string&) { answered.set_value(result); });
        EXPECT_EQ(answered.get_future().get(), AssetImageGenerator::Result::Failed);
    }
}
