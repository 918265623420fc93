// A server that answers with intent to harm, as the fake streaming server's switches make it:
// pictures that declare gigabytes of pixels, addresses that lead off the server, a session
// identifier of tens of megabytes, replies that trickle, downloads that never end or loop. Each
// is refused or bounded, and nothing is written outside the application's own folders.
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"

#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Application.h"

#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/MediaClips.h"
#include "support/RawHTTPServer.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include "FakeSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace {

using fakepellomar::PellomarServer;
using Hostile = PellomarServer::Misbehaviour;
namespace fs = std::filesystem;

// One 1 s clip, made once per test program: /Films/clip.mp4.
const std::string& hostileLibrary() {
    static testsupport::TempDir dir;
    static const std::string root = [] {
        testsupport::ClipSpec clip;
        clip.seconds = 1;
        fs::create_directories(dir.path() / "Films");
        testsupport::makeClip(dir.path() / "Films", clip);
        return dir.path().string();
    }();
    return root;
}

std::shared_ptr<File> hostileFile(const std::string& path) {
    auto file = std::make_shared<File>();
    file->setAbsolutePath(path);
    return file;
}

// Every regular file below `dir`, for telling what a test wrote.
std::vector<std::string> hostileFilesBelow(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file()) found.push_back(it->path().string());
    return found;
}

class HostileReplies : public ::testing::Test {
protected:
    HostileReplies() { reset(); }
    ~HostileReplies() override {
        DownloadManager::resetForTesting();
        reset();
        HTTPRequest::setTotalTimeoutForTesting(0);
        HTTPRequest::setTimeoutForTesting(0);
    }
    static void reset() {
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        DownloadManager::resetForTesting();
        ApplicationCategories::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        ui::Application::resetForTesting();
        fnd::Reachability::resetForTesting();
    }
    static PellomarServer::Options options() {
        PellomarServer::Options o;
        o.media = hostileLibrary();
        return o;
    }
    static std::shared_ptr<ServerInterface> connected(const PellomarServer& server) {
        return testsupport::interfaceWithSession(server);
    }
    static bool runUntil(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }

    testsupport::ScopedSandbox sandbox;
    testsupport::ManualClock clock;
};

} // namespace

TEST_F(HostileReplies, PicturesAreDecodedNoLargerThanAskedAndABombIsRefused) {
    PellomarServer server(options());
    auto interface = connected(server);
    struct Case {
        const char* what;
        std::optional<Hostile> how;
        bool folder;
        int width, height;
        bool image;
    };
    const Case cases[] = {
        {"a frame as asked", std::nullopt, false, 64, 36, true},
        {"a bomb for a video", Hostile::Bomb, false, 64, 36, false},
        {"a bomb for a folder, then its video's frame", Hostile::Bomb, true, 64, 36, true},
        {"a bomb for whatever size is asked", Hostile::Bomb, false, 4000, 4000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.how) server.misbehave("thumbnail", *c.how);
        auto item = c.folder ? hostileFile("/Films/") : hostileFile("/Films/clip.mp4");
        item->setIsDirectory(c.folder);
        if (c.folder) {
            item->setSubItems(std::make_shared<File::FileList>(File::FileList{hostileFile("/Films/clip.mp4")}));
        }
        auto image = interface->thumbnailForFile(*item, c.width, c.height, 0);
        ASSERT_EQ(bool(image), c.image);
        if (image) {
            EXPECT_LE(std::max(image->pixelWidth(), image->pixelHeight()), std::max(c.width, c.height));
        }
        server.behave();
    }

    // A larger picture than asked is decoded reduced, to the size shown.
    testsupport::RawHTTPServer large([](const testsupport::RawHTTPServer::Request&) {
        auto bitmap = gfx::Bitmap::make(640, 360);
        const fnd::Data png = gfx::codec::pngEncode(*bitmap);
        return testsupport::RawHTTPServer::Response{200, {{"Content-Type", "image/png"}}, std::string(png.begin(), png.end())};
    });
    ServerInterface other("127.0.0.1", large.port());
    auto image = other.thumbnailForFile(*hostileFile("/a.mkv"), 64, 36, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 64);
    EXPECT_EQ(image->pixelHeight(), 36);
}

TEST_F(HostileReplies, OnlyAddressesOnTheServerItselfAreTaken) {
    const ServerInterface den("127.0.0.1", 8683);
    const struct {
        const char* address;
        bool taken;
    } addresses[] = {
        {"http://127.0.0.1:8683/video/stream/P1/list.m3u8", true},
        {"HTTP://127.0.0.1:8683/video/converted/a.mp4?SessionID=S1", true},
        {"https://127.0.0.1:8683/x", true},
        {"http://127.0.0.1:8684/x", false},
        {"http://127.0.0.1/x", false},
        {"http://127.0.0.2:8683/x", false},
        {"http://example.com:8683/x", false},
        {"http://user:word@127.0.0.1:8683/x", false},
        {"http://127.0.0.1:8683@127.0.0.2/x", false},
        {"file:///home/me/Library/Media/a.mp4", false},
        {"file://127.0.0.1:8683/x", false},
        {"ftp://127.0.0.1:8683/x", false},
        {"/video/stream/P1/list.m3u8", false},
        {"", false},
    };
    for (const auto& a : addresses) EXPECT_EQ(den.isServerAddress(a.address), a.taken) << a.address;
    EXPECT_TRUE(ServerInterface("127.0.0.1", 80).isServerAddress("http://127.0.0.1/x")) << "the scheme's own port";

    // What the fake hands over: a stream to play, and a finished conversion to download.
    std::mutex lock;
    std::vector<std::string> foreignTargets;
    testsupport::RawHTTPServer elsewhere([&](const testsupport::RawHTTPServer::Request& request) {
        std::lock_guard guard(lock);
        foreignTargets.push_back(request.target);
        return testsupport::RawHTTPServer::Response{404, {}, ""};
    });
    PellomarServer server(options());
    server.setForeignBase("http://127.0.0.1:" + std::to_string(elsewhere.port()));
    auto interface = connected(server);
    server.addConversion({"/Films/clip.mp4", "*", "Finished", 100, server.baseURL() + "/video/converted/clip.mp4"});
    const struct {
        const char* what;
        std::optional<Hostile> how;
        bool taken;
    } cases[] = {
        {"the server's own", std::nullopt, true},
        {"a file on this device", Hostile::FileAddress, false},
        {"another host", Hostile::ForeignAddress, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.how) server.misbehave("/video/play", *c.how);
        auto clip = hostileFile("/Films/clip.mp4");
        clip->setPlayWithoutConversion(true);
        const auto address = interface->playFile(*clip);
        EXPECT_EQ(bool(address), c.taken);
        EXPECT_EQ(bool(clip->uniqueID()), c.taken) << "a refused address names no stream";

        if (c.how) server.misbehave("/video/convertstatus", *c.how);
        const auto jobs = interface->convertingFiles();
        ASSERT_EQ(jobs.size(), 1u);
        if (c.taken) {
            EXPECT_EQ(jobs[0]->downloadURL(),
                      server.baseURL() + "/video/converted/clip.mp4?SessionID=" + server.sessionID());
        } else {
            EXPECT_FALSE(jobs[0]->downloadURL()) << "no address, and so no session, for it";
        }
        server.behave();
    }
    std::lock_guard guard(lock);
    EXPECT_TRUE(foreignTargets.empty()) << "nothing went to the other host";
}

TEST_F(HostileReplies, AHugeSessionIdentifierFailsTheAnnounce) {
    // Refused for its size as it arrives, however long a loaded machine takes to send it.
    HTTPRequest::setTimeoutForTesting(300);
    PellomarServer server(options());
    ServerInterface interface(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    server.misbehave("/video/announce/", Hostile::HugeSession);
    EXPECT_EQ(interface.announce(), ServerInterface::kAnnounceFailed);
    EXPECT_FALSE(interface.sessionID());
    EXPECT_EQ(interface.announce(), ServerInterface::kAnnounceAccepted) << "an ordinary one next";
    EXPECT_EQ(interface.sessionID(), server.sessionID());
}

TEST_F(HostileReplies, AReplyThatTricklesEndsAtTheDeadline) {
    PellomarServer server(options());
    auto interface = connected(server);
    HTTPRequest::setTotalTimeoutForTesting(1.5);
    server.misbehave("/video/files", Hostile::Trickle, PellomarServer::kForever);
    auto root = hostileFile("/");
    root->setIsDirectory(true);
    EXPECT_TRUE(interface->filesForFolder(*root).empty());

    HTTPRequest request;
    request.setURL(server.baseURL() + "/video/files/");
    request.setMethod(1);
    EXPECT_FALSE(request.submit());
    ASSERT_TRUE(request.error());
    EXPECT_EQ(request.error()->code, fnd::URLError::TimedOut);
}

TEST_F(HostileReplies, DownloadsThatNeverEndOrLoopFailAtOnceAndHoldNothingUp) {
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    PellomarServer server(options());
    connected(server);
    const auto served = hostileFilesBelow(hostileLibrary());
    auto download = [&](const std::string& name, std::int64_t announced) {
        auto d = std::make_shared<Download>();
        d->setURL(server.baseURL() + "/video/direct/Films/" + name + "?SessionID=" + server.sessionID());
        d->setDescription(name);
        d->setTargetFilePath(ApplicationCategories::cacheDirectory() + "/" + name);
        d->setBytes(announced);
        return d;
    };
    auto& queue = DownloadManager::sharedInstance();
    auto ended = [&](const std::shared_ptr<Download>& d) {
        return runUntil([&] {
            const auto& pending = queue.pendingDownloads();
            return d->status() >= Download::Completed && std::find(pending.begin(), pending.end(), d) == pending.end();
        });
    };

    // A body without a stated length stops at the file's announced size; a redirection loop
    // fails at once. The download queued behind each runs.
    const struct {
        const char* what;
        Hostile how;
    } cases[] = {{"a body without end", Hostile::Endless}, {"a redirection to itself", Hostile::RedirectLoop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.misbehave("/video/direct/Films/bad.mp4", c.how, PellomarServer::kForever);
        auto bad = download("bad.mp4", 3 * 1024 * 1024);
        auto next = download("clip.mp4", 0);
        queue.queueDownload(bad);
        queue.queueDownload(next);
        ASSERT_TRUE(ended(bad));
        EXPECT_EQ(bad->status(), Download::Failed);
        EXPECT_LE(bad->receivedContentLength(), bad->bytes() + 1024 * 1024) << "a chunk over the bound at most";
        EXPECT_EQ(bad->retryCount(), 0) << "asking again would bring the same";
        ASSERT_TRUE(ended(next));
        EXPECT_EQ(next->status(), Download::Completed);
        EXPECT_EQ(fs::file_size(next->targetFilePath()), fs::file_size(fs::path(hostileLibrary()) / "Films/clip.mp4"));
        EXPECT_FALSE(fs::exists(bad->targetFilePath()));
        fs::remove(next->targetFilePath());
        server.behave();
    }
    EXPECT_TRUE(hostileFilesBelow(ApplicationCategories::cacheDirectory()).empty()) << "no temporary file left";
    EXPECT_EQ(hostileFilesBelow(hostileLibrary()), served) << "nothing written beside the served files";
}

TEST_F(HostileReplies, ADownloadBackingOffIsCancelledAtOnceAndLetsTheNextOneRun) {
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    PellomarServer server(options());
    connected(server);
    auto download = [&](const std::string& name) {
        auto d = std::make_shared<Download>();
        d->setURL(server.baseURL() + "/video/direct/Films/" + name + "?SessionID=" + server.sessionID());
        d->setDescription(name);
        d->setTargetFilePath(ApplicationCategories::cacheDirectory() + "/" + name);
        d->setObject(std::make_shared<ConvertFile>());
        return d;
    };
    // Every answer cut short: an immediate retry, then back to waiting for a while.
    server.misbehave("/video/direct/Films/cut.mp4", Hostile::Cut, PellomarServer::kForever);
    auto& queue = DownloadManager::sharedInstance();
    auto stuck = download("cut.mp4");
    queue.queueDownload(stuck);
    ASSERT_TRUE(runUntil([&] { return stuck->status() == Download::Waiting && stuck->retryCount() == 1; }));
    EXPECT_GT(stuck->notBefore(), fnd::Clock::now());

    auto next = download("clip.mp4");
    queue.queueDownload(next);
    ASSERT_TRUE(runUntil([&] { return next->status() == Download::Completed; })) << "not held behind the pause";
    EXPECT_GT(stuck->notBefore(), fnd::Clock::now()) << "the clock has not moved";

    EXPECT_TRUE(queue.cancelDownloadForObject(stuck->object()));
    EXPECT_EQ(stuck->status(), Download::Cancelled);
    EXPECT_TRUE(queue.pendingDownloads().empty()) << "gone from the queue without waiting out the pause";
}
