#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/libraries/Relaymark/Relaymark.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"

#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

namespace {

using fakepellomar::PellomarServer;
namespace fs = std::filesystem;

std::shared_ptr<ConvertFile> convertJob(const std::string& path, std::int32_t status) {
    auto file = std::make_shared<ConvertFile>();
    file->setAbsolutePath(path);
    file->setStatus(status);
    return file;
}

std::string paths(const ConvertManager::ConvertList& list) {
    std::string out;
    for (const auto& entry : list)
        out += (out.empty() ? "" : " ") + entry->absolutePath();
    return out;
}

class ConvertManagerTest : public ::testing::Test {
protected:
    ConvertManagerTest() {
        reset();
        // Queued downloads stay queued: none starts without a network.
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
        fnd::NotificationCenter::defaultCenter().addObserver(this, kConvertManagerUpdated, nullptr,
                                                             [this](const fnd::Notification&) {
                                                                 notes.push_back("updated");
                                                             });
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, kConvertManagerFileAddedForConversion, nullptr,
            [this](const fnd::Notification&) { notes.push_back("added"); });
    }
    ~ConvertManagerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        reset();
        fnd::Clock::useRealClock();
    }
    static void reset() {
        ConvertManager::resetForTesting();
        DownloadManager::resetForTesting();
        InterfaceEngine::resetForTesting();
        Relaymark::resetForTesting();
        Settings::resetForTesting();
        fnd::RunLoop::resetForTesting();
        fnd::Reachability::resetForTesting();
        HTTPRequest::setTimeoutForTesting(0);
    }

    std::vector<std::string> notes; // notifications, main thread
    testsupport::ScopedSandbox sandbox;
};

} // namespace

TEST_F(ConvertManagerTest, ListsAndCountsFollowTheServerAndTheDownloadQueue) {
    auto& manager = ConvertManager::sharedInstance();
    auto ready1 = convertJob("/a.mp4", ConvertFile::StatusReady), ready2 = convertJob("/b.mp4", ConvertFile::StatusReady),
         ready3 = convertJob("/c.mp4", ConvertFile::StatusReady);
    auto download = std::make_shared<Download>();
    download->setURL("http://127.0.0.1:9/b.mp4");
    download->setObject(convertJob("/b.mp4", ConvertFile::StatusDownloading));
    DownloadManager::sharedInstance().queueDownload(download);

    // Finished jobs in the download queue are not ready; each job is listed once; converting ones
    // are pending, never ready.
    manager.setConvertList({ready1, ready2, ready3, ready3, convertJob("/d.mp4", ConvertFile::StatusConverting),
                            convertJob("/e.mp4", ConvertFile::StatusWaiting)});
    EXPECT_EQ(paths(manager.readyList()), "/a.mp4 /c.mp4");
    EXPECT_EQ(manager.readyCount(), 2);
    EXPECT_EQ(paths(manager.pendingList()), "/d.mp4 /e.mp4");
    EXPECT_EQ(manager.pendingCount(), 2);

    // A request counts at once and is announced on this thread, updated first.
    notes.clear();
    auto film = std::make_shared<File>();
    film->setAbsolutePath("/f.mp4");
    manager.convertFile(film);
    EXPECT_EQ(notes, (std::vector<std::string>{"updated", "added"}));
    EXPECT_EQ(manager.pendingCount(), 3);
    EXPECT_TRUE(manager.expectingPending());

    struct Step {
        const char* what;
        int pendingListed;
        int count;
        bool expecting;
    };
    const Step steps[] = {
        {"the server still lists two: the request keeps its place", 2, 3, true},
        {"it lists three: counted from the list", 3, 3, false},
        {"one left", 1, 1, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ConvertManager::ConvertList list;
        for (int i = 0; i < step.pendingListed; ++i)
            list.push_back(convertJob("/p" + std::to_string(i) + ".mp4", ConvertFile::StatusWaiting));
        list.push_back(ready1);
        manager.setConvertList(list);
        EXPECT_EQ(manager.pendingCount(), step.count);
        EXPECT_EQ(manager.expectingPending(), step.expecting);
    }

    // Stopping works the lists out once more: a job queued for download meanwhile leaves them.
    manager.startUpdating();
    auto taken = std::make_shared<Download>();
    taken->setURL("http://127.0.0.1:9/a.mp4");
    taken->setObject(convertJob("/a.mp4", ConvertFile::StatusDownloading));
    DownloadManager::sharedInstance().queueDownload(taken);
    EXPECT_EQ(manager.readyCount(), 1);
    manager.stopUpdating();
    EXPECT_FALSE(manager.isUpdating());
    EXPECT_EQ(manager.readyCount(), 0);
}

TEST_F(ConvertManagerTest, ThePollIntervalComesFromTheApplicationProperties) {
    auto& manager = ConvertManager::sharedInstance();
    struct Case {
        const char* what;
        std::optional<fnd::Value> value;
        double interval;
    };
    const Case cases[] = {
        // First: the properties are kept, and later ones merge into them.
        {"absent", std::nullopt, ConvertManager::kDefaultCheckInterval},
        {"given", fnd::Value(std::int64_t(4)), 4},
        {"given as text", fnd::Value(std::string("7")), 7},
        {"0", fnd::Value(std::int64_t(0)), ConvertManager::kDefaultCheckInterval},
        {"below 0", fnd::Value(std::int64_t(-3)), ConvertManager::kDefaultCheckInterval},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fnd::Dictionary properties;
        if (c.value) properties["conversionCheckInterval"] = *c.value;
        Relaymark::sharedInstance().setApplicationProperties(properties);
        manager.startUpdating();
        EXPECT_EQ(manager.checkInterval(), c.interval);
        manager.stopUpdating();
        ConvertManager::resetForTesting();
    }
}

TEST_F(ConvertManagerTest, PollsTheFakeOnTheManualClockUntilAConversionIsReady) {
    fnd::Clock::useManualClock();
    testsupport::TempDir media;
    fs::create_directories(media.path() / "Films");
    testsupport::ClipSpec clip;
    ASSERT_FALSE(testsupport::makeClip(media.path() / "Films", clip).empty());
    PellomarServer::Options options;
    options.media = media.path().string();
    options.manualConversions = true;
    PellomarServer server(options);
    // ffmpeg runs behind these requests on a machine that may be loaded.
    HTTPRequest::setTimeoutForTesting(300);
    auto interface =
        std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    Relaymark::sharedInstance().setApplicationProperties({{"conversionCheckInterval", fnd::Value(std::int64_t(5))}});

    auto& manager = ConvertManager::sharedInstance();
    auto& loop = fnd::RunLoop::main();
    auto polls = [&] { return std::count(notes.begin(), notes.end(), "updated"); };
    auto statusPolls = [&] {
        int n = 0;
        for (const auto& request : server.requests())
            n += request.target.rfind("/video/convertstatus/", 0) == 0;
        return n;
    };

    // A poll at once, then none until the interval has passed.
    manager.startUpdating();
    testsupport::turnMainLoopUntil([&] { return polls() == 1; });
    EXPECT_TRUE(manager.convertList().empty());
    loop.advance(4.9);
    EXPECT_FALSE(manager.updateInProgress());
    EXPECT_EQ(statusPolls(), 1);

    auto film = std::make_shared<File>();
    film->setAbsolutePath("/Films/clip.mp4");
    manager.convertFile(film);
    testsupport::turnMainLoopUntil([&] {
        const auto sent = server.requests();
        return !sent.empty() && sent.back().target.rfind("/video/convert/", 0) == 0;
    });
    EXPECT_EQ(manager.pendingCount(), 1);

    struct Step {
        const char* what;
        int serverSteps;
        std::int32_t status;
        int pending, ready;
    };
    const Step steps[] = {
        {"queued", 0, ConvertFile::StatusWaiting, 1, 0},
        {"converting", 1, ConvertFile::StatusConverting, 1, 0},
        {"ready", 1, ConvertFile::StatusReady, 0, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < step.serverSteps; ++i)
            server.stepConversions();
        const auto before = polls();
        loop.advance(5);
        testsupport::turnMainLoopUntil([&] { return polls() == before + 1; });
        ASSERT_EQ(manager.convertList().size(), 1u);
        EXPECT_EQ(manager.convertList()[0]->status(), step.status);
        EXPECT_EQ(manager.pendingCount(), step.pending);
        EXPECT_EQ(manager.readyCount(), step.ready);
        EXPECT_FALSE(manager.expectingPending());
    }

    // The finished job's address downloads an MP4 that ffprobe reads.
    const auto ready = manager.readyList().at(0);
    const std::string address = ready->downloadURL().value_or("");
    ASSERT_EQ(address.rfind(server.baseURL(), 0), 0u) << address;
    httplib::Client client(server.baseURL());
    client.set_read_timeout(300);
    auto reply = client.Get(address.substr(server.baseURL().size()));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    std::ofstream(media.file("converted.mp4"), std::ios::binary) << reply->body;
    const auto duration = testsupport::probeDuration(media.file("converted.mp4"));
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, 3.0, 0.2);

    // A tick while a poll waits on the server only counts itself.
    server.misbehave("/video/convertstatus", PellomarServer::Misbehaviour::Hold);
    const int asked = statusPolls();
    manager.forceUpdate();
    testsupport::turnMainLoopUntil([&] { return statusPolls() == asked + 1; });
    EXPECT_TRUE(manager.updateInProgress());
    loop.advance(5);
    manager.updateTick();
    EXPECT_EQ(manager.updateTickSkippedCount(), 2);
    server.release();
    const auto before = polls();
    testsupport::turnMainLoopUntil([&] { return polls() == before + 1; });
    EXPECT_EQ(statusPolls(), asked + 1);

    // Without an answer the lists empty.
    server.stop();
    manager.forceUpdate();
    testsupport::turnMainLoopUntil([&] { return polls() == before + 2; });
    EXPECT_TRUE(manager.convertList().empty());
    EXPECT_EQ(manager.pendingCount(), 0);
    EXPECT_EQ(manager.readyCount(), 0);
    manager.stopUpdating();
}

TEST_F(ConvertManagerTest, AJobFinishedBeforeAnyPollSawItWaitingLeavesNothingExpected) {
    testsupport::TempDir media;
    fs::create_directories(media.path() / "Films");
    testsupport::ClipSpec clip;
    ASSERT_FALSE(testsupport::makeClip(media.path() / "Films", clip).empty());
    PellomarServer::Options options;
    options.media = media.path().string();
    options.manualConversions = true;
    PellomarServer server(options);
    HTTPRequest::setTimeoutForTesting(300);
    auto interface =
        std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    auto& manager = ConvertManager::sharedInstance();
    auto polled = [&] {
        const auto before = std::count(notes.begin(), notes.end(), "updated");
        manager.forceUpdate();
        testsupport::turnMainLoopUntil([&] { return std::count(notes.begin(), notes.end(), "updated") > before; });
    };

    // Converted, and finished, between two polls: no poll ever saw the job waiting.
    auto film = std::make_shared<File>();
    film->setAbsolutePath("/Films/clip.mp4");
    manager.convertFile(film);
    testsupport::turnMainLoopUntil([&] { return server.conversions().size() == 1; });
    server.stepConversions();
    server.stepConversions();
    ASSERT_EQ(server.conversions().at(0).status, "Finished");
    // The request thread may still be ending: a poll begun before it ended counts on nothing.
    auto pollWhileExpecting = [&] {
        for (int i = 0; i < 100 && manager.expectingPending(); ++i) polled();
    };
    pollWhileExpecting();
    EXPECT_FALSE(manager.expectingPending());
    EXPECT_EQ(manager.pendingCount(), 0) << "the finished job is not waited for";
    EXPECT_EQ(manager.readyCount(), 1);

    // Downloaded and deleted on the server: nothing left, nothing expected.
    interface->deleteConvertFile(*manager.readyList().at(0));
    polled();
    EXPECT_TRUE(manager.convertList().empty());
    EXPECT_EQ(manager.pendingCount(), 0);
    EXPECT_FALSE(manager.expectingPending());

    // A request the server refuses is never listed: the next poll after it ends the wait too.
    server.misbehave("/video/convert/", PellomarServer::Misbehaviour::Error);
    manager.convertFile(film);
    testsupport::turnMainLoopUntil([&] { return !server.requests().empty() && server.requests().back().target.starts_with("/video/convert/"); });
    pollWhileExpecting();
    EXPECT_FALSE(manager.expectingPending());
    EXPECT_EQ(manager.pendingCount(), 0);
}
