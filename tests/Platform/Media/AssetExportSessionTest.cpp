#include "Platform/Media/AssetExportSession.h"
#include "Platform/Media/URLAsset.h"

#include "support/CameraClips.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

using av::AssetExportSession;
using av::URLAsset;
using testsupport::CameraClipSpec;

namespace {

std::shared_ptr<URLAsset> movieAsset(const std::string& path) {
    return URLAsset::make(fnd::URL::fileURLWithPath(path, false));
}

// Waits for the export's one report; counts reports so a second one shows.
struct Ending {
    std::mutex mutex;
    std::condition_variable changed;
    int reports = 0;
    std::function<void()> handler() {
        return [this] {
            std::lock_guard lock(mutex);
            ++reports;
            changed.notify_all();
        };
    }
    // As long as the export takes.
    bool wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reports > 0; });
        return true;
    }
};

std::shared_ptr<AssetExportSession> session(const std::string& source, const std::string& output, int width,
                                            int height, std::int64_t rate) {
    auto s = AssetExportSession::make(movieAsset(source));
    s->setOutputFileType(av::kFileTypeMOV);
    s->setOutputURL(fnd::URL::fileURLWithPath(output));
    av::VideoSettings video;
    video.width = width;
    video.height = height;
    video.compressionProperties.averageBitRate = rate;
    s->setVideoSettings(video);
    s->setShouldOptimizeForNetworkUse(true);
    return s;
}

double number(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? -1 : std::atof(found->second.c_str());
}

} // namespace

TEST(URLAsset, TracksTellSizeRateAndTurnAndTheMakeComesFromTheContainer) {
    testsupport::TempDir dir;
    CameraClipSpec turned;
    turned.width = 320, turned.height = 180, turned.rotate = 90;
    const auto camera = testsupport::makeCameraClip(dir.path(), turned);
    CameraClipSpec other;
    other.name = "other.mov", other.width = 160, other.height = 90, other.make = "", other.audio = false;
    const auto plain = testsupport::makeCameraClip(dir.path(), other);
    ASSERT_FALSE(camera.empty());
    ASSERT_FALSE(plain.empty());

    auto asset = movieAsset(camera);
    const auto video = asset->tracksWithMediaType(av::kMediaTypeVideo);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].naturalSize.width, 320);
    EXPECT_EQ(video[0].naturalSize.height, 180);
    const auto probe = testsupport::probeMovie(camera);
    EXPECT_NEAR(video[0].estimatedDataRate, number(probe, "v0.bit_rate"), 1);
    EXPECT_GT(video[0].estimatedDataRate, 0);
    // The stored matrix of a quarter turn: its unit vectors swap places.
    EXPECT_EQ(std::abs(video[0].preferredTransform.a) + std::abs(video[0].preferredTransform.d), 0);
    EXPECT_EQ(std::abs(video[0].preferredTransform.b), 1);
    EXPECT_EQ(std::abs(video[0].preferredTransform.c), 1);
    EXPECT_EQ(asset->tracksWithMediaType(av::kMediaTypeAudio).size(), 1u);
    const auto metadata = asset->commonMetadata();
    ASSERT_EQ(metadata.size(), 1u);
    EXPECT_EQ(metadata[0].commonKey, "make");
    EXPECT_EQ(metadata[0].value, "Apple");

    auto untagged = movieAsset(plain);
    ASSERT_EQ(untagged->tracksWithMediaType(av::kMediaTypeVideo).size(), 1u);
    EXPECT_TRUE(untagged->tracksWithMediaType(av::kMediaTypeVideo)[0].preferredTransform.isIdentity());
    EXPECT_TRUE(untagged->tracksWithMediaType(av::kMediaTypeAudio).empty());
    EXPECT_TRUE(untagged->commonMetadata().empty());

    auto missing = movieAsset(dir.file("none.mov"));
    EXPECT_TRUE(missing->tracksWithMediaType(av::kMediaTypeVideo).empty());
    EXPECT_TRUE(missing->commonMetadata().empty());
}

// Each source re-encoded as asked, checked by ffprobe: size (odd asks rounded to even), H.264 High
// at level 4.0, the index first, the turn, and the sound copied as it was (or none).
TEST(AssetExportSession, ReencodesTheVideoAndCopiesTheSound) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        int width, height, rotate;
        bool audio;
        int outWidth, outHeight; // asked
        int wantWidth, wantHeight;
    } cases[] = {
        {"turned.mov", 640, 360, 90, true, 240, 136, 240, 136},
        {"silent.mov", 320, 180, 0, false, 320, 180, 320, 180},
        {"odd.mov", 321, 181, 0, true, 321, 181, 322, 182},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraClipSpec spec;
        spec.name = c.name, spec.width = c.width, spec.height = c.height, spec.rotate = c.rotate;
        spec.audio = c.audio, spec.bitRate = 1'000'000, spec.fps = 5;
        const auto source = testsupport::makeCameraClip(dir.path(), spec);
        ASSERT_FALSE(source.empty());
        const auto output = dir.file(std::string("out-") + c.name);
        auto asset = movieAsset(source);
        auto s = session(source, output, c.outWidth, c.outHeight, 200'000);
        s->setVideoTransform(asset->tracksWithMediaType(av::kMediaTypeVideo)[0].preferredTransform);
        Ending ending;
        s->exportAsynchronouslyWithCompletionHandler(ending.handler());
        ASSERT_TRUE(ending.wait());
        ASSERT_EQ(s->status(), AssetExportSession::Status::Completed) << s->error();
        EXPECT_EQ(ending.reports, 1);

        const auto in = testsupport::probeMovie(source);
        const auto out = testsupport::probeMovie(output);
        EXPECT_EQ(out.at("v0.codec_name"), "h264");
        EXPECT_EQ(out.at("v0.profile"), "High");
        EXPECT_EQ(out.at("v0.level"), "40");
        EXPECT_EQ(number(out, "v0.width"), c.wantWidth);
        EXPECT_EQ(number(out, "v0.height"), c.wantHeight);
        EXPECT_EQ(number(out, "v0.nb_frames"), number(in, "v0.nb_frames"));
        EXPECT_EQ(number(out, "v0.rotation"), c.rotate ? number(in, "v0.rotation") : -1);
        EXPECT_EQ(testsupport::topLevelBoxes(output).substr(0, 9), "ftyp moov");
        if (c.audio) {
            EXPECT_EQ(out.at("a0.codec_name"), "aac");
            EXPECT_EQ(out.at("a0.nb_frames"), in.at("a0.nb_frames"));
            EXPECT_EQ(out.at("a0.bit_rate"), in.at("a0.bit_rate"));
        } else {
            EXPECT_FALSE(out.contains("a0.codec_name"));
        }
    }
}

// Nothing is left at the output address when the export fails or is cancelled, and a file that
// was there already is never touched.
TEST(AssetExportSession, AFailedOrCancelledExportLeavesNoOutput) {
    testsupport::TempDir dir;
    CameraClipSpec spec;
    spec.width = 320, spec.height = 180, spec.seconds = 2, spec.fps = 5;
    const auto source = testsupport::makeCameraClip(dir.path(), spec);
    ASSERT_FALSE(source.empty());
    const auto notAMovie = dir.file("text.mov");
    std::ofstream(notAMovie) << "not a movie";
    const auto truncated = dir.file("cut.mov");
    {
        std::ifstream in(source, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }

    // Cancelled before it starts: it reports once, Cancelled, and writes nothing.
    {
        auto s = session(source, dir.file("cancelled.mov"), 160, 90, 100'000);
        s->cancelExport();
        EXPECT_EQ(s->status(), AssetExportSession::Status::Cancelled);
        Ending ending;
        s->exportAsynchronouslyWithCompletionHandler(ending.handler());
        ASSERT_TRUE(ending.wait());
        EXPECT_EQ(s->status(), AssetExportSession::Status::Cancelled);
        EXPECT_FALSE(std::filesystem::exists(dir.file("cancelled.mov")));
    }
    // Cancelled while it runs (or just after: then it completed and the file stays whole).
    {
        auto s = session(source, dir.file("stopped.mov"), 160, 90, 100'000);
        Ending ending;
        s->exportAsynchronouslyWithCompletionHandler(ending.handler());
        s->cancelExport();
        ASSERT_TRUE(ending.wait());
        if (s->status() == AssetExportSession::Status::Cancelled)
            EXPECT_FALSE(std::filesystem::exists(dir.file("stopped.mov")));
        else
            EXPECT_EQ(s->status(), AssetExportSession::Status::Completed);
    }
    const auto existing = dir.file("existing.mov");
    std::ofstream(existing) << "keep me";
    const struct {
        std::string source, output;
    } failures[] = {{notAMovie, dir.file("a.mov")}, {dir.file("missing.mov"), dir.file("b.mov")},
                    {source, existing}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.source + " -> " + f.output);
        auto s = session(f.source, f.output, 160, 90, 100'000);
        Ending ending;
        s->exportAsynchronouslyWithCompletionHandler(ending.handler());
        ASSERT_TRUE(ending.wait());
        EXPECT_EQ(s->status(), AssetExportSession::Status::Failed);
        EXPECT_FALSE(s->error().empty());
        EXPECT_EQ(std::filesystem::exists(f.output), f.output == existing);
    }
    std::ifstream kept(existing);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "keep me");

    // A movie cut in the middle still gives what it holds, whole.
    auto s = session(truncated, dir.file("fromcut.mov"), 160, 90, 100'000);
    Ending ending;
    s->exportAsynchronouslyWithCompletionHandler(ending.handler());
    ASSERT_TRUE(ending.wait());
    if (s->status() == AssetExportSession::Status::Completed)
        EXPECT_FALSE(testsupport::probeMovie(dir.file("fromcut.mov")).empty());
    else
        EXPECT_FALSE(std::filesystem::exists(dir.file("fromcut.mov")));
}
