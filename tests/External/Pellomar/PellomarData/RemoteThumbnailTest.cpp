#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/TBRemoteImageProcessor.h"
#include "External/libraries/MediaItems/File.h"

#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Codecs.h"

#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "Platform/UIKit/Application.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/RawHTTPServer.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

std::string pngOf(int w, int h) {
    auto bitmap = gfx::Bitmap::make(w, h);
    fnd::Data png = gfx::codec::pngEncode(*bitmap);
    return std::string(png.begin(), png.end());
}

std::shared_ptr<File> remoteThumbnailServerFile(const std::string& path, bool directory = false) {
    auto file = std::make_shared<File>();
    file->setIsDirectory(directory);
    file->setAbsolutePath(path);
    file->setName(path);
    return file;
}

class RemoteThumbnails : public ::testing::Test {
protected:
    RemoteThumbnails() { reset(); }
    ~RemoteThumbnails() override {
        // Fetched thumbnails are written to the cache on a background queue: let those writes
        // end inside the test's sandbox.
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
        TBRemoteImageProcessor::resetForTesting();
        reset();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
    }
    static void reset() {
        ApplicationCategories::resetForTesting();
        ImageCache::resetForTesting();
        InterfaceEngine::resetForTesting();
        fnd::Device::resetForTesting();
    }

    using Request = testsupport::RawHTTPServer::Request;
    using Response = testsupport::RawHTTPServer::Response;
    std::vector<Request> requests() {
        std::lock_guard guard(lock);
        return seen;
    }
    void record(const Request& request) {
        std::lock_guard guard(lock);
        seen.push_back(request);
    }

    testsupport::ScopedSandbox sandbox;
    std::mutex lock;
    std::vector<Request> seen;
};

} // namespace

TEST_F(RemoteThumbnails, TheThumbnailReplyCarriesTheVideosFigures) {
    testsupport::RawHTTPServer http([&](const Request& request) {
        record(request);
        Response response;
        if (request.target.rfind("/video/folder/thumbnail/", 0) == 0) {
            response.status = 404;
            return response;
        }
        response.headers = {{"TB-DurationSeconds", "61.5"},
                            {"TB-Width", "1280"},
                            {"TB-Height", "720"},
                            {"TB-VideoStreamCount", "2"},
                            {"TB-VideoStream.0.Id", "v0"},
                            {"TB-VideoStream.1.Id", "v1"},
                            {"TB-VideoStream.1.Descr", "1080p"},
                            {"TB-AudioStreamCount", "1"},
                            {"TB-AudioStream.0.Id", "a0"},
                            {"TB-AudioStream.0.Locale", "en"},
                            {"TB-AudioStream.0.TechDescr", "AAC 2.0"},
                            {"TB-SubtitleStreamCount", "2"},
                            {"TB-SubtitleStream.0.Id", "s0"},
                            {"TB-SubtitleStream.1.Id", "s1"}};
        response.body = pngOf(160, 90);
        return response;
    });
    ServerInterface server("127.0.0.1", http.port());
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(http.port()));
    server.setSessionID("S-42");

    auto film = remoteThumbnailServerFile("/srv/films/my film.mkv");
    auto image = server.thumbnailForFile(*film, 160, 90, 12.7f, 0.5f);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 160);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].target, "/video/thumbnails/srv/films/my%20film.mkv?SessionID=S-42");
    EXPECT_EQ(requests()[0].body, "<Pellomar>\n"
                                  "\t\t<resolution width=\"160\" height=\"90\"/>\n"
                                  "\t\t<TimeOffset percent=\"0.500000\" seconds=\"12\"></TimeOffset>\n"
                                  "</Pellomar>\n");
    EXPECT_EQ(requests()[0].method, "POST");
    EXPECT_EQ(requests()[0].headers["content-type"], "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    EXPECT_DOUBLE_EQ(film->duration(), 61.5);
    EXPECT_EQ(film->videoSize(), (fnd::Size{1280, 720}));
    ASSERT_TRUE(film->videoStreams() && film->audioStreams() && film->subtitleStreams());
    ASSERT_EQ(film->videoStreams()->size(), 2u);
    EXPECT_EQ((*film->videoStreams())[1].streamID, "v1");
    EXPECT_EQ((*film->videoStreams())[1].descr, "1080p");
    EXPECT_EQ((*film->audioStreams())[0].locale, "en");
    EXPECT_EQ((*film->audioStreams())[0].techDescr, "AAC 2.0");
    ASSERT_EQ(film->subtitleStreams()->size(), 3u) << "a first entry for no subtitles";
    EXPECT_EQ((*film->subtitleStreams())[0].streamID, std::nullopt);
    EXPECT_EQ((*film->subtitleStreams())[0].descr, "None");
    EXPECT_EQ((*film->subtitleStreams())[2].streamID, "s1");
    EXPECT_TRUE(film->hasSelectableStreams());

    // Without a fraction, only the seconds; a folder without a thumbnail of its own answers with
    // its first video's, and the figures go to the folder.
    auto folder = remoteThumbnailServerFile("/srv/films/", true);
    auto sub = remoteThumbnailServerFile("/srv/films/sub/", true);
    auto first = remoteThumbnailServerFile("/srv/films/first.avi");
    folder->setSubItems(std::make_shared<File::FileList>(File::FileList{sub, first}));
    server.setSessionID(std::nullopt);
    ASSERT_TRUE(server.thumbnailForFile(*folder, 32, 18, 60.0f));
    ASSERT_EQ(requests().size(), 3u);
    EXPECT_EQ(requests()[1].target, "/video/folder/thumbnail/srv/films/");
    EXPECT_EQ(requests()[2].target, "/video/thumbnails/srv/films/first.avi");
    EXPECT_NE(requests()[2].body.find("\t\t<TimeOffset seconds=\"60\"></TimeOffset>\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(folder->duration(), 61.5);
    EXPECT_DOUBLE_EQ(first->duration(), 0);
    EXPECT_FALSE(server.thumbnailForFolder(*film, 32, 18, 1)) << "not a directory";

    // A server that is not there: nothing, and the figures stay.
    ServerInterface gone("127.0.0.1", testsupport::HTTPTestServer::unusedPort());
    auto untouched = remoteThumbnailServerFile("/srv/x.mkv");
    untouched->setDuration(5);
    EXPECT_FALSE(gone.thumbnailForFile(*untouched, 32, 18, 12));
    EXPECT_DOUBLE_EQ(untouched->duration(), 5);

    // Through the engine: the item's full frame at 12 s and its video size.
    InterfaceEngine::sharedInstance().setCurrentInterface(
        std::make_shared<ServerInterface>("127.0.0.1", http.port()));
    auto frame = film->fullFrameFromServer();
    ASSERT_TRUE(frame);
    EXPECT_NE(requests().back().body.find("width=\"1280\" height=\"720\""), std::string::npos);
    EXPECT_NE(requests().back().body.find("<TimeOffset seconds=\"12\">"), std::string::npos);
}

TEST_F(RemoteThumbnails, TheQueueKeepsFiveNewestFirst) {
    testsupport::Gate entered, release;
    std::atomic<bool> holdFirst{true};
    testsupport::RawHTTPServer http([&](const Request& request) {
        record(request);
        if (holdFirst.exchange(false)) {
            entered.open();
            release.wait();
        }
        return Response{200, {}, pngOf(8, 8)};
    });
    InterfaceEngine::sharedInstance().setCurrentInterface(
        std::make_shared<ServerInterface>("127.0.0.1", http.port()));
    std::atomic<int> processed{0};
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kTBRemoteImageProcessorDidProcessFileNotification, nullptr,
        [&](const fnd::Notification&) { ++processed; });

    auto& queue = TBRemoteImageProcessor::defaultProcessor();
    const fnd::Size size{32, 18};
    auto busy = remoteThumbnailServerFile("/busy.mkv");
    queue.addFile(busy, size);
    ASSERT_TRUE(entered.wait());
    EXPECT_EQ(queue.queueCount(), 0u);
    queue.addFile(busy, size); // the one being processed, at the same size: refused
    EXPECT_EQ(queue.queueCount(), 0u);
    queue.addFile(busy, {10, 10}); // another size is another request
    EXPECT_EQ(queue.queueCount(), 1u);

    std::vector<std::shared_ptr<File>> files;
    for (int n = 1; n <= 5; ++n)
        files.push_back(remoteThumbnailServerFile("/f" + std::to_string(n) + ".mkv"));
    queue.addFile(files[0], size);
    queue.addFile(files[1], size);
    queue.addFile(files[0], size); // waiting already: stays where it is
    EXPECT_EQ(queue.queueCount(), 3u);
    queue.addFile(files[2], size);
    queue.addFile(files[3], size);
    EXPECT_EQ(queue.queueCount(), 5u);
    queue.addFile(files[4], size); // a sixth is refused
    EXPECT_EQ(queue.queueCount(), 5u);

    release.open();
    testsupport::turnMainLoopUntil([&] { return processed == 6; });
    std::vector<std::string> order;
    for (const auto& r : requests())
        order.push_back(r.target);
    EXPECT_EQ(order, (std::vector<std::string>{"/video/thumbnails/busy.mkv", "/video/thumbnails/f4.mkv",
                                               "/video/thumbnails/f3.mkv", "/video/thumbnails/f2.mkv",
                                               "/video/thumbnails/f1.mkv", "/video/thumbnails/busy.mkv"}));
    testsupport::turnMainLoopUntil([&] { return files[3]->thumbnailIsCached(); });
    EXPECT_EQ(files[3]->thumbStatus(), File::ThumbStatusInMemory);
    EXPECT_EQ(files[4]->thumbStatus(), File::ThumbStatusNone) << "never queued";
}

TEST_F(RemoteThumbnails, TimesAndFractionsByItemAndFrame) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        bool directory;
        float time, fraction;
    } cases[] = {
        {fnd::InterfaceIdiom::Phone, false, 12, 0},
        {fnd::InterfaceIdiom::Phone, true, 60, 0.5},
        {fnd::InterfaceIdiom::Pad, false, 12, 0.5},
        {fnd::InterfaceIdiom::Pad, true, 60, 0.5},
    };
    for (const auto& c : cases) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        auto file = remoteThumbnailServerFile("/x", c.directory);
        EXPECT_EQ(TBRemoteImageProcessor::thumbnailTimeForFile(*file), c.time);
        EXPECT_EQ(TBRemoteImageProcessor::thumbnailTimePercentageForFile(*file), c.fraction);
    }
}

TEST_F(RemoteThumbnails, TheWorkerEndsWhenBackgroundTimeRunsOutAndAsksThroughTheEngine) {
    testsupport::TempDir media;
    testsupport::ClipSpec clip;
    clip.fps = 4; // a frame near the end, where the fake takes a 12 s frame of a 3 s clip
    ASSERT_FALSE(testsupport::makeClip(media.path(), clip).empty());
    fakepellomar::PellomarServer::Options options;
    options.media = media.path().string();
    fakepellomar::PellomarServer server(options);
    // The fake draws each frame with ffmpeg, which a loaded machine may take long to run.
    HTTPRequest::setTimeoutForTesting(300);
    auto interface =
        std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    std::vector<std::shared_ptr<TBRemoteImageProcessingInfo>> done; // main thread
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kTBRemoteImageProcessorDidProcessFileNotification, nullptr, [&](const fnd::Notification& note) {
            done.push_back(std::make_shared<TBRemoteImageProcessingInfo>(
                *static_cast<const TBRemoteImageProcessingInfo*>(note.object)));
        });
    auto& app = ui::Application::sharedApplication();
    auto thumbnailRequests = [&] {
        std::vector<fakepellomar::PellomarServer::Request> list;
        for (const auto& request : server.requests())
            if (request.target.rfind("/video/thumbnails/", 0) == 0) list.push_back(request);
        return list;
    };

    // The first request waits at the server while six more arrive: five wait, newest first.
    server.misbehave("/video/thumbnails", fakepellomar::PellomarServer::Misbehaviour::Hold);
    auto& queue = TBRemoteImageProcessor::defaultProcessor();
    const fnd::Size size{32, 18};
    queue.addFile(remoteThumbnailServerFile("/clip.mp4"), size);
    testsupport::turnMainLoopUntil(
        [&] { return thumbnailRequests().size() == 1 && app.backgroundTaskCount() == 1; });
    for (int n = 1; n <= 6; ++n)
        queue.addFile(remoteThumbnailServerFile("/f" + std::to_string(n) + ".mp4"), size);
    EXPECT_EQ(queue.queueCount(), 5u);

    // Background time runs out: the request in hand finishes, with its picture, and no other starts.
    app.expireBackgroundTasks();
    EXPECT_EQ(app.backgroundTaskCount(), 0u);
    server.release();
    testsupport::turnMainLoopUntil([&] { return done.size() == 1 && !queue.isRunning(); });
    ASSERT_TRUE(done[0]->rawThumbnail());
    EXPECT_EQ(done[0]->rawThumbnail()->pixelWidth(), 32);
    EXPECT_EQ(queue.queueCount(), 5u);
    EXPECT_EQ(thumbnailRequests().size(), 1u);

    // The screen clears the queue when shown again; the next request starts a worker (and a task).
    queue.clearQueue();
    queue.addFile(remoteThumbnailServerFile("/f1.mp4"), size);
    testsupport::turnMainLoopUntil([&] { return done.size() == 2 && !queue.isRunning(); });
    EXPECT_FALSE(done[1]->rawThumbnail()) << "the server has no such file";
    testsupport::turnMainLoopUntil([&] { return app.backgroundTaskCount() == 0; });
    const auto sent = thumbnailRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].target, "/video/thumbnails/f1.mp4?SessionID=" + server.sessionID());
    EXPECT_EQ(sent[1].body, "<Pellomar>\n\t\t<resolution width=\"32\" height=\"18\"/>\n"
                            "\t\t<TimeOffset seconds=\"12\"></TimeOffset>\n</Pellomar>\n");
    HTTPRequest::setTimeoutForTesting(0);
}
