#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncUploader.h"
#include "Classes/TBSync/TBSyncUserSettingsResponse.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Media/AssetExportSession.h"
#include "Platform/Services/S3Client.h"
#include "Platform/UIKit/Application.h"
#include "support/CameraClips.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/S3Fake.h"
#include "support/S3rverProcess.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

using testsupport::CameraClipSpec;

namespace {

// An upload whose work runs on a queue of its own, as the queue starts it, without a transfer.
class QueuedUpload : public TBSyncUpload {
public:
    explicit QueuedUpload(const std::string& path) : TBSyncUpload(path, TypeFile) {}
    void startWithQueue(std::shared_ptr<fnd::DispatchQueue> queue) override { queue_ = std::move(queue); }
};

// The answers of one request: the completions with their values and threads.
struct Answer {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> values;
    bool onUploadQueue = true;
    std::function<void(bool)> completion(std::shared_ptr<fnd::DispatchQueue> queue) {
        return [this, queue](bool value) {
            std::lock_guard lock(mutex);
            values.push_back(value);
            if (fnd::DispatchQueue::current() != queue) onUploadQueue = false;
            changed.notify_all();
        };
    }
    // As long as the copy takes.
    bool wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !values.empty(); });
        return true;
    }
};

TBSyncUserSettingsResponse qualities(int video, int photo) {
    TBSyncUserSettingsResponse settings;
    settings.setVideoUploadQuality(std::uint8_t(video));
    settings.setPhotoUploadQuality(std::uint8_t(photo));
    return settings;
}

double number(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? -1 : std::atof(found->second.c_str());
}

std::string identify(const std::string& format, const std::string& path) {
    auto result = testsupport::runCommand("identify -format " + testsupport::shellQuote(format) + " " +
                                          testsupport::shellQuote(path));
    return result.status == 0 ? result.output : std::string("(unreadable)");
}

// The average rate the H.264 encoder was asked for, in kbit/s, from the settings it writes into
// the stream; -1 when none is found.
double askedKilobits(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto at = bytes.find(" bitrate=");
    return at == std::string::npos ? -1 : std::atof(bytes.c_str() + at + 9);
}

// A JPEG of exactly `size` bytes: the picture's own bytes, padded with comment segments after the
// start marker (readers skip them).
bool padJPEG(const std::string& path, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    if (bytes.size() + 4 > size) return false;
    std::size_t pad = size - bytes.size();
    std::string segments;
    while (pad > 0) {
        std::size_t chunk = std::min<std::size_t>(pad, 65537);
        if (pad - chunk > 0 && pad - chunk < 4) chunk = pad - 4;
        const std::size_t length = chunk - 2;
        segments += "\xFF\xFE";
        segments += char(length >> 8);
        segments += char(length & 0xFF);
        segments += std::string(chunk - 4, 'x');
        pad -= chunk;
    }
    bytes.insert(2, segments);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return std::filesystem::file_size(path) == size;
}

class TBSyncOptimisedUploadTest : public testing::Test {
protected:
    void SetUp() override {
        queue->async([] {}); // the queue's thread exists before any test reads its identity
    }
    std::shared_ptr<QueuedUpload> upload(const std::string& path) {
        auto u = std::make_shared<QueuedUpload>(path);
        u->startWithQueue(queue);
        return u;
    }
    // Asks on the upload's queue, as the uploader does; the answer, and the completion's value.
    bool ask(const std::shared_ptr<QueuedUpload>& u, const std::string& output, const std::string& source,
             const TBSyncUserSettingsResponse& settings, Answer& answer) {
        std::promise<bool> asked;
        queue->async([&] {
            asked.set_value(store->tbsyncManagerOptimisedUpload(u, output, source, settings, answer.completion(queue)));
        });
        return asked.get_future().get();
    }
    std::string output(const std::string& name) const { return dir.file("out-" + name); }

    testsupport::TempDir dir;
    std::shared_ptr<fnd::DispatchQueue> queue = fnd::DispatchQueue::serial("upload queue");
    std::shared_ptr<TBSyncFileStore> store = std::make_shared<TBSyncFileStore>("account-1");
};

} // namespace

TEST(TBSyncUploadQuality, ValuesOtherThanOneTwoThreeCountAsMedium) {
    EXPECT_EQ(TBSyncFileStore::uploadQuality(1).videoTargetWidth, 320);
    EXPECT_EQ(TBSyncFileStore::uploadQuality(2).photoLongestSide, 2048);
    EXPECT_EQ(TBSyncFileStore::uploadQuality(3).videoTargetWidth, 0);
    for (int value : {0, 4, 255, -1}) {
        EXPECT_EQ(TBSyncFileStore::uploadQuality(value).videoTargetWidth, 480) << value;
        EXPECT_EQ(TBSyncFileStore::uploadQuality(value).photoJPEGQuality, 0.75) << value;
    }
}

// Camera videos wider than the quality's width become narrower copies; the rest go as they are.
TEST_F(TBSyncOptimisedUploadTest, CameraVideosByQuality) {
    const struct {
        const char* name;
        int width, height;
        const char* make;
        int rotate;
        bool audio;
        int quality;
        int wantWidth, wantHeight; // 0: no copy
        double rateShare;          // of the source's data rate
    } cases[] = {
        // Flat pictures keep the clips quick under the sanitizers; the height scales all the same.
        {"wide.mov", 1280, 200, "Apple", 90, true, 0, 480, 76, 0.35 * 480 / 1280},
        {"exact.mov", 640, 120, "Apple", 0, false, 2, 640, 120, 1},
        {"odd.mov", 641, 121, "Apple", 0, true, 2, 640, 120, 0.45 * 640 / 641},
        {"narrow.mov", 478, 64, "Apple", 0, false, 0, 0, 0, 0},
        {"nomake.mov", 320, 64, "", 0, false, 1, 0, 0, 0},
        {"othermake.mov", 320, 64, "Other", 0, false, 1, 0, 0, 0},
        {"upper.MOV", 320, 64, "Apple", 0, false, 1, 0, 0, 0},
        {"original.mov", 320, 64, "Apple", 0, false, 3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraClipSpec spec;
        spec.name = c.name, spec.width = c.width, spec.height = c.height, spec.make = c.make;
        spec.rotate = c.rotate, spec.audio = c.audio, spec.fps = 5;
        const auto source = testsupport::makeCameraClip(dir.path(), spec);
        ASSERT_FALSE(source.empty());
        const auto out = output(c.name);
        std::ofstream(out) << "an earlier copy";
        auto u = upload(source);
        Answer answer;
        const bool asked = ask(u, out, source, qualities(c.quality, 0), answer);
        if (!c.wantWidth) {
            EXPECT_FALSE(asked);
            ASSERT_EQ(answer.values, std::vector<bool>{false}) << "completed at once, with NO";
            EXPECT_EQ(u->optimisationStatus(), TBSyncUpload::OptimisationNotTried);
            continue;
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(u->optimisationStatus(), TBSyncUpload::OptimisationRunning);
        ASSERT_TRUE(answer.wait());
        std::promise<void> drained; // a second completion would already be queued behind the first
        queue->async([&] { drained.set_value(); });
        drained.get_future().wait();
        EXPECT_EQ(answer.values, std::vector<bool>{true});
        EXPECT_TRUE(answer.onUploadQueue);
        EXPECT_FALSE(store->currentExport());

        const auto in = testsupport::probeMovie(source);
        const auto copy = testsupport::probeMovie(out);
        EXPECT_EQ(copy.at("v0.codec_name"), "h264");
        EXPECT_EQ(copy.at("v0.profile"), "High");
        EXPECT_EQ(copy.at("v0.level"), "40");
        EXPECT_EQ(number(copy, "v0.width"), c.wantWidth);
        EXPECT_EQ(number(copy, "v0.height"), c.wantHeight);
        EXPECT_EQ(testsupport::topLevelBoxes(out).substr(0, 9), "ftyp moov");
        EXPECT_EQ(number(copy, "v0.rotation"), c.rotate ? number(in, "v0.rotation") : -1);
        EXPECT_EQ(copy.contains("a0.codec_name"), c.audio);
        if (c.audio) {
            EXPECT_EQ(copy.at("a0.bit_rate"), in.at("a0.bit_rate")) << "the sound is copied";
        }
        // The rate asked of the encoder is exact (it writes its settings into the stream); what a
        // clip of a second gets is near it, and never much above.
        const double wanted = number(in, "v0.bit_rate") * c.rateShare;
        EXPECT_NEAR(askedKilobits(out), wanted / 1000, 1);
        EXPECT_LT(number(copy, "v0.bit_rate"), wanted * 1.35);
    }
}

// While one video is re-encoded another is answered NO at once; once it ended, one is taken again.
// Files that are no video, and a video without pictures, get no copy.
TEST_F(TBSyncOptimisedUploadTest, OneExportAtATimeAndOtherFilesGoAsTheyAre) {
    CameraClipSpec spec;
    spec.width = 640, spec.height = 120, spec.fps = 5, spec.audio = false;
    const auto first = testsupport::makeCameraClip(dir.path(), spec);
    spec.name = "second.mov";
    const auto second = testsupport::makeCameraClip(dir.path(), spec);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());

    // The queue is held so that the first export's end cannot be handed back before the second ask.
    std::promise<void> release;
    auto held = release.get_future().share();
    Answer one, two;
    auto u1 = upload(first), u2 = upload(second);
    EXPECT_TRUE(ask(u1, output("1.mov"), first, qualities(1, 0), one));
    ASSERT_TRUE(store->currentExport());
    EXPECT_FALSE(ask(u2, output("2.mov"), second, qualities(1, 0), two));
    EXPECT_EQ(two.values, std::vector<bool>{false});
    EXPECT_EQ(u2->optimisationStatus(), TBSyncUpload::OptimisationNotTried);
    queue->async([held] { held.wait(); });
    release.set_value();
    ASSERT_TRUE(one.wait());
    EXPECT_EQ(one.values, std::vector<bool>{true});
    std::promise<void> drained;
    queue->async([&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_FALSE(store->currentExport());
    Answer again;
    EXPECT_TRUE(ask(u2, output("2.mov"), second, qualities(1, 0), again));
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(again.values, std::vector<bool>{true});

    const auto sound = dir.file("sound.mov");
    ASSERT_EQ(testsupport::runCommand("ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=1 -c:a aac -metadata "
                                      "make=Apple -f mov " + testsupport::shellQuote(sound)).status, 0);
    const auto text = dir.file("notes.txt");
    std::ofstream(text) << std::string(600'000, 'x');
    for (const auto& path : {sound, text}) {
        Answer answer;
        EXPECT_FALSE(ask(upload(path), output("other"), path, qualities(0, 0), answer)) << path;
        EXPECT_EQ(answer.values, std::vector<bool>{false}) << path;
    }
}

// Photos over 512 KiB become JPEGs of the quality's size and JPEG quality, whatever they were;
// smaller ones, GIFs, "Original" and pictures that cannot be read go as they are.
TEST_F(TBSyncOptimisedUploadTest, LargePhotosBecomeSmallerJPEGs) {
    const auto run = [](const std::string& command) { return testsupport::runCommand(command).status == 0; };
    const auto q = testsupport::shellQuote;
    const auto atLimit = dir.file("limit.jpg"), overLimit = dir.file("over.jpg");
    ASSERT_TRUE(run("convert -size 1600x1200 gradient:red-blue -quality 80 " + q(atLimit)));
    std::filesystem::copy_file(atLimit, overLimit);
    ASSERT_TRUE(padJPEG(atLimit, 524'288));
    ASSERT_TRUE(padJPEG(overLimit, 524'289));
    const auto png = dir.file("noise.png"), gif = dir.file("noise.gif"), broken = dir.file("broken.jpg");
    ASSERT_TRUE(run("convert -size 1200x900 xc:gray +noise Random " + q(png)));
    ASSERT_TRUE(run("convert -size 900x900 xc:gray +noise Random " + q(gif)));
    std::ofstream(broken) << std::string(600'000, '\x5a');
    ASSERT_GT(std::filesystem::file_size(png), 524'288u);
    ASSERT_GT(std::filesystem::file_size(gif), 524'288u);

    const struct {
        std::string source;
        int quality;
        bool asked, copied;
        const char* size;    // identify's "%w %h" of the copy
        const char* jpegQ;   // identify's "%Q"
    } cases[] = {
        {atLimit, 1, false, false, "", ""},
        {overLimit, 1, true, true, "640 480", "50"},
        {png, 0, true, true, "1200 900", "75"},
        {png, 7, true, true, "1200 900", "75"},
        {overLimit, 2, true, true, "1600 1200", "85"},
        {overLimit, 3, false, false, "", ""},
        {gif, 0, false, false, "", ""},
        {broken, 0, true, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " at " + std::to_string(c.quality));
        const auto out = output("photo.jpg");
        std::filesystem::remove(out);
        auto u = upload(c.source);
        Answer answer;
        EXPECT_EQ(ask(u, out, c.source, qualities(0, c.quality), answer), c.asked);
        ASSERT_EQ(answer.values, std::vector<bool>{c.copied}) << "completed before the answer";
        EXPECT_EQ(u->optimisationStatus(),
                  c.asked ? TBSyncUpload::OptimisationRunning : TBSyncUpload::OptimisationNotTried);
        EXPECT_EQ(std::filesystem::exists(out), c.copied);
        if (!c.copied) continue;
        EXPECT_EQ(identify("%m", out), "JPEG");
        EXPECT_EQ(identify("%w %h", out), c.size);
        EXPECT_EQ(identify("%Q", out), c.jpegQ);
    }
}

// The whole road: the queue asks the store through the engine, and the object stored is the
// reduced copy; the temporary copy is gone once the upload ended. Against our fake and s3rver.
TEST(TBSyncOptimisedUploadEndToEnd, TheStoredObjectIsTheReducedCopy) {
    for (const bool realStore : {false, true}) {
        SCOPED_TRACE(realStore ? "s3rver" : "our fake");
        if (realStore && !testsupport::S3rverProcess::available()) {
            ADD_FAILURE() << "s3rver is not installed in the build";
            continue;
        }
        ui::Application::resetForTesting();
        testsupport::ScopedSandbox sandbox;
        fnd::Sandbox::forgetApplicationDirectoriesForTesting(); // the caches folder of this sandbox
        // Requests are signed with the clock's date, and s3rver, like the service, refuses a date
        // more than 15 minutes from its own.
        testsupport::ManualClock clock{fnd::Date::fromUnix(double(std::time(nullptr)))};
        std::unique_ptr<testsupport::S3Fake> fake;
        std::unique_ptr<testsupport::S3rverProcess> s3rver;
        svc::S3Credentials keys;
        std::string endpoint;
        if (realStore) {
            s3rver = std::make_unique<testsupport::S3rverProcess>("tamblor-test");
            fnd::URLConnection::trustOnlyCertificatesForTesting(s3rver->certificatePath());
            keys = {"S3RVER", "S3RVER", "session-token"};
            endpoint = s3rver->endpoint();
        } else {
            fake = std::make_unique<testsupport::S3Fake>();
            keys = {fake->options().accessKey, fake->options().secretKey, fake->options().sessionToken};
            endpoint = fake->endpoint();
        }
        fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", endpoint);

        // The engine's part of the hand-off: it asks its store with its user settings.
        struct Engine : TBSyncUploaderDelegate {
            std::shared_ptr<TBSyncFileStore> store = std::make_shared<TBSyncFileStore>("account-1");
            svc::S3Credentials keys;
            std::atomic<int> ended{0};
            std::atomic<int> optimisationStatus{0};
            std::atomic<int> error{0};
            void uploaderUploadStarted(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>&) override {}
            void uploaderUploadProgressUpdated(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>&) override {}
            void uploaderUploadEnded(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) override {
                optimisationStatus = upload->optimisationStatus();
                error = upload->error();
                ++ended;
            }
            bool uploaderWriteOptimisedFile(TBSyncUploader&, const std::string& output,
                                            const std::shared_ptr<TBSyncUpload>& upload,
                                            std::function<void(bool)> completion) override {
                return store->tbsyncManagerOptimisedUpload(upload, output, upload->path(), qualities(1, 1),
                                                           std::move(completion));
            }
            bool uploaderUploadIsQuotaExceededForFile(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>&,
                                                      const std::optional<std::string>&) override {
                return false;
            }
            void uploaderNeedsAuthorization(TBSyncUploader&, std::function<void()> completion) override { completion(); }
            std::string uploaderSecretKey(TBSyncUploader&) override { return keys.secretKey; }
            std::string uploaderAccessKey(TBSyncUploader&) override { return keys.accessKey; }
            std::string uploaderSessionToken(TBSyncUploader&) override { return keys.sessionToken; }
        };
        auto engine = std::make_shared<Engine>();
        engine->keys = keys;
        CameraClipSpec spec;
        spec.width = 640, spec.height = 120, spec.fps = 5;
        const auto video = testsupport::makeCameraClip(fnd::Sandbox::documentsDirectory(), spec);
        ASSERT_FALSE(video.empty());
        auto uploader = TBSyncUploader::make(fnd::Sandbox::libraryDirectory() + "/TBSync/upload.queue", engine);
        uploader->addUploadToQueue(TBSyncAWSUploadAsync::make(video, "tamblor-test", "c/r/camera.mov", "user-1",
                                                              TBSyncUpload::TypeFile));
        testsupport::turnMainLoopUntil([&] { return engine->ended > 0; });
        EXPECT_EQ(engine->optimisationStatus, TBSyncUpload::OptimisationSentOptimised);
        EXPECT_EQ(engine->error, TBSyncUpload::ErrorNone);

        std::optional<std::string> stored;
        if (fake) {
            stored = fake->object("c/r/camera.mov");
        } else {
            svc::S3Configuration configuration;
            configuration.endpoint = endpoint;
            if (auto bytes = svc::S3Client(configuration, keys).getObject("tamblor-test", "c/r/camera.mov"))
                stored = std::string(bytes->begin(), bytes->end());
        }
        ASSERT_TRUE(stored);
        const auto copy = fnd::Sandbox::tmpDirectory() + "/stored.mov";
        std::filesystem::create_directories(fnd::Sandbox::tmpDirectory());
        std::ofstream(copy, std::ios::binary) << *stored;
        const auto probe = testsupport::probeMovie(copy);
        EXPECT_EQ(number(probe, "v0.width"), 320);
        EXPECT_EQ(number(probe, "v0.height"), 60);
        EXPECT_LT(stored->size(), std::filesystem::file_size(video));
        for (const auto& entry : std::filesystem::directory_iterator(fnd::Sandbox::applicationCachesDirectory()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("tempFileUpload")) << entry.path();

        uploader.reset();
        fnd::environment::unset("TAMBLOR_INFO_MorwenthStorageHost");
        fnd::URLConnection::trustOnlyCertificatesForTesting("");
        ui::Application::resetForTesting();
    }
}
