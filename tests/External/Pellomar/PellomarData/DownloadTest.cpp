#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"

#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/LocalNotification.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/RawHTTPServer.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

// A small archivable job, standing in for what the vault hangs on its downloads.
class DownloadTestJob : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    DownloadTestJob(std::string name, std::int64_t number) : name_(std::move(name)), number_(number) {}
    explicit DownloadTestJob(fnd::Coder& coder)
        : name_(coder.decodeText("name")), number_(coder.decodeInt64("number")) {}
    void encodeWithCoder(fnd::Coder& coder) const override {
        coder.encodeText(name_, "name");
        coder.encodeInt64(number_, "number");
    }
    const std::string& name() const { return name_; }
    std::int64_t number() const { return number_; }

private:
    std::string name_;
    std::int64_t number_ = 0;
};

FND_DEFINE_CLASS(DownloadTestJob, "DownloadTestJob", fnd::Object, c) {
    c.decoder();
}

namespace {

std::string makeBody(std::size_t size, unsigned seed = 7) {
    std::string body(size, '\0');
    std::uint32_t x = seed;
    for (auto& c : body) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return body;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string rangeText(std::int64_t from, std::int64_t total) {
    return "bytes=" + std::to_string(from) + "-" + std::to_string(total - 1);
}

struct Seen {
    std::string name;
    const void* object;
    float percent;
};

class Downloads : public ::testing::Test {
protected:
    static constexpr std::size_t kSize = 3 * 1024 * 1024 + 123;

    Downloads() {
        reset();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        DownloadManager::allowArchivedClasses({"DownloadTestJob"});
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {kDownloadManagerQueuedNotification, kDownloadManagerStartedNotification,
                                 kDownloadManagerUpdatedNotification, kDownloadManagerFinishedNotification}) {
            center.addObserver(this, name, nullptr, [this](const fnd::Notification& n) {
                float percent = n.object ? static_cast<const Download*>(n.object)->percentDone() : -1;
                seen.push_back({n.name, n.object, percent});
                int running = 0;
                for (auto& d : DownloadManager::sharedInstance().pendingDownloads())
                    running += d->status() == Download::Downloading;
                maxRunning = std::max(maxRunning, running);
            });
        }
    }
    ~Downloads() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        DownloadManager::resetForTesting();
        reset();
        fnd::Reachability::resetForTesting();
    }
    static void reset() {
        DownloadManager::resetForTesting();
        ApplicationCategories::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        ui::Application::resetForTesting();
    }

    // Serves `body` at `path` with ranges; `cut` > 0 makes the first request stop after that many
    // bytes and wait at `hold`, then close the connection.
    void serve(const std::string& path, std::string body, std::size_t cut = 0,
               testsupport::Gate* hold = nullptr) {
        auto shared = std::make_shared<std::string>(std::move(body));
        auto first = std::make_shared<std::atomic<bool>>(true);
        http.server().Get(path, [=, this](const httplib::Request& req, httplib::Response& res) {
            enter(path, req.get_header_value("Range"));
            bool cutThis = cut > 0 && first->exchange(false);
            res.set_content_provider(shared->size(), "application/octet-stream",
                                     [=](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         if (cutThis && offset >= cut) {
                                             if (hold) hold->wait();
                                             return false;
                                         }
                                         std::size_t n = std::min<std::size_t>(length, 64 * 1024);
                                         if (cutThis) n = std::min(n, cut - offset);
                                         sink.write(shared->data() + offset, n);
                                         return true;
                                     });
        });
    }

    void enter(const std::string& path, std::string range) {
        std::lock_guard guard(lock);
        requests.push_back({path, std::move(range)});
    }
    std::vector<std::pair<std::string, std::string>> requestLog() {
        std::lock_guard guard(lock);
        return requests;
    }

    std::shared_ptr<Download> makeDownload(const std::string& url, const std::string& target,
                                           std::shared_ptr<fnd::Object> job = nullptr) {
        auto d = std::make_shared<Download>();
        d->setURL(url);
        d->setDescription(target);
        d->setTargetFilePath(sandbox.dir().file(target));
        d->setObject(job ? job : std::make_shared<DownloadTestJob>(target, 1));
        return d;
    }

    bool runUntil(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }
    bool runUntilEnded(const std::shared_ptr<Download>& d) {
        return runUntil([&] {
            auto& queue = DownloadManager::sharedInstance().pendingDownloads();
            return d->status() >= Download::Completed &&
                   std::find(queue.begin(), queue.end(), d) == queue.end();
        });
    }
    std::vector<std::string> tempFiles() {
        std::vector<std::string> found;
        for (auto& entry : std::filesystem::directory_iterator(ApplicationCategories::cacheDirectory()))
            if (entry.path().filename().string().find("tempFileDownload") != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }
    std::vector<std::string> namesFor(const void* object) {
        std::vector<std::string> names;
        for (auto& s : seen)
            if (s.object == object) names.push_back(s.name);
        return names;
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::ManualClock clock;
    testsupport::HTTPTestServer http;
    std::vector<Seen> seen;
    int maxRunning = 0;
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> requests;
};

} // namespace

TEST_F(Downloads, ABrokenTransferResumesWithARangeAndCompletesByteForByte) {
    const std::string body = makeBody(kSize);
    auto& drop = http.gate();
    serve("/clip.bin", body, kSize / 2, &drop);
    http.start();

    auto& queue = DownloadManager::sharedInstance();
    auto d = makeDownload(http.url("/clip.bin"), "clip.bin");
    queue.queueDownload(d);
    // Half has arrived and some of it is on disk when the connection breaks.
    ASSERT_TRUE(runUntil(
        [&] { return d->receivedContentLength() == std::int64_t(kSize / 2) && d->writtenLength() > 0; }));
    drop.open();
    ASSERT_TRUE(runUntilEnded(d));

    EXPECT_EQ(d->status(), Download::Completed);
    EXPECT_EQ(readFile(d->targetFilePath()) == body, true) << "the target is not the served file";
    EXPECT_EQ(d->retryCount(), 1);
    auto log = requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].second, "");
    // The retry continues after the bytes that reached the disk; the rest is fetched again.
    ASSERT_TRUE(log[1].second.starts_with("bytes="));
    std::int64_t from = std::stoll(log[1].second.substr(6));
    EXPECT_GT(from, 0);
    EXPECT_LE(from, std::int64_t(kSize / 2));
    EXPECT_EQ(log[1].second, rangeText(from, kSize));
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_FALSE(d->tempFilePath());
    EXPECT_EQ(queue.completedDownloads(), DownloadManager::DownloadList{d});
}

TEST_F(Downloads, TheQueueSurvivesARestartAndRunsOneDownloadAtATime) {
    const std::string first = makeBody(kSize, 1), second = makeBody(kSize / 3, 2);
    auto& hold = http.gate();
    serve("/first.bin", first, kSize / 2, &hold);
    serve("/second.bin", second);
    http.start();

    {
        auto& queue = DownloadManager::sharedInstance();
        auto a =
            makeDownload(http.url("/first.bin"), "first.bin", std::make_shared<DownloadTestJob>("first", 41));
        auto b = makeDownload(http.url("/second.bin"), "second.bin",
                              std::make_shared<DownloadTestJob>("second", 42));
        a->setBytes(5'000'000'123);
        queue.queueDownload(a);
        queue.queueDownload(b);
        ASSERT_TRUE(runUntil(
            [&] { return a->receivedContentLength() == std::int64_t(kSize / 2) && a->writtenLength() > 0; }));
        EXPECT_EQ(b->status(), Download::Waiting);
    }
    // The process ends here: what reached the disk stays for the next launch.
    DownloadManager::resetForTesting();
    hold.open();
    auto temps = tempFiles();
    ASSERT_EQ(temps.size(), 1u);
    const auto onDisk = std::int64_t(std::filesystem::file_size(temps[0]));

    auto& queue = DownloadManager::sharedInstance();
    ASSERT_EQ(queue.pendingDownloads().size(), 2u);
    auto a = queue.pendingDownloads()[0];
    auto b = queue.pendingDownloads()[1];
    auto job = std::dynamic_pointer_cast<DownloadTestJob>(a->object());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->name(), "first");
    EXPECT_EQ(job->number(), 41);
    EXPECT_EQ(a->bytes(), 5'000'000'123);
    EXPECT_EQ(a->url(), http.url("/first.bin"));
    EXPECT_EQ(a->contentLength(), std::int64_t(kSize));
    EXPECT_EQ(a->tempFilePath(), temps[0]);
    EXPECT_EQ(a->status(), Download::Downloading) << "resumed first";
    EXPECT_EQ(b->status(), Download::Waiting);

    ASSERT_TRUE(runUntilEnded(b));
    EXPECT_EQ(a->status(), Download::Completed);
    EXPECT_EQ(b->status(), Download::Completed);
    EXPECT_TRUE(readFile(a->targetFilePath()) == first);
    EXPECT_TRUE(readFile(b->targetFilePath()) == second);
    EXPECT_TRUE(tempFiles().empty());

    auto log = requestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], (std::pair<std::string, std::string>{"/first.bin", rangeText(onDisk, kSize)}));
    EXPECT_EQ(log[2], (std::pair<std::string, std::string>{"/second.bin", ""}));
    EXPECT_EQ(maxRunning, 1) << "two transfers ran at once";
}

TEST_F(Downloads, NotificationsFollowEachDownloadInOrder) {
    serve("/a.bin", makeBody(kSize, 3));
    serve("/b.bin", makeBody(kSize, 4));
    http.start();
    auto& queue = DownloadManager::sharedInstance();
    auto a = makeDownload(http.url("/a.bin"), "a.bin");
    auto b = makeDownload(http.url("/b.bin"), "b.bin");
    ui::Application::sharedApplication().becomeActive();

    queue.queueDownload(a);
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 1u);
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 1u);
    queue.queueDownload(b);
    EXPECT_EQ(queue.activeDownload(), a);
    EXPECT_EQ(queue.downloadForURL(*fnd::URL::parse(http.url("/b.bin"))), b);
    EXPECT_EQ(queue.downloadForTargetFilePath(sandbox.dir().file("b.bin")), b);
    ASSERT_TRUE(runUntilEnded(b));

    // Consecutive progress reports collapsed into one.
    std::vector<std::pair<std::string, const void*>> order;
    for (auto& s : seen)
        if (order.empty() || order.back() != std::pair<std::string, const void*>{s.name, s.object})
            order.push_back({s.name, s.object});
    const void* A = a.get();
    const void* B = b.get();
    std::vector<std::pair<std::string, const void*>> expected{
        {kDownloadManagerStartedNotification, A}, {kDownloadManagerQueuedNotification, A},
        {kDownloadManagerQueuedNotification, B},  {kDownloadManagerUpdatedNotification, A},
        {kDownloadManagerStartedNotification, B}, {kDownloadManagerFinishedNotification, A},
        {kDownloadManagerUpdatedNotification, B}, {kDownloadManagerFinishedNotification, B}};
    EXPECT_EQ(order, expected);

    // On the manual clock no second passes: the first report and the one at 100 % only.
    std::vector<float> updatesOfA;
    for (auto& s : seen)
        if (s.object == A && s.name == kDownloadManagerUpdatedNotification) updatesOfA.push_back(s.percent);
    ASSERT_EQ(updatesOfA.size(), 2u);
    EXPECT_LT(updatesOfA[0], 0.5f);
    EXPECT_EQ(updatesOfA[1], 1.0f);

    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 0u);
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 0u);
    EXPECT_EQ(queue.completedDownloads(), (DownloadManager::DownloadList{a, b}));

    // A download queued into the empty queue starts a fresh completed list.
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    queue.queueDownload(makeDownload(http.url("/a.bin"), "again.bin"));
    EXPECT_TRUE(queue.completedDownloads().empty());
}

TEST_F(Downloads, ErrorAnswersFailTheDownloadAndLeaveNoFiles) {
    struct Case {
        int status;
        const char* type;
    };
    const Case cases[] = {{404, "text/plain"},
                          {500, "application/json"},
                          {403, "application/octet-stream"},
                          {200, "text/html"}};
    for (const auto& c : cases) {
        std::string path = "/answer" + std::to_string(c.status) + c.type[0];
        http.server().Get(path, [c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(std::string(2000, 'x'), c.type);
        });
    }
    http.start();
    auto& queue = DownloadManager::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.type);
        std::string path = "/answer" + std::to_string(c.status) + c.type[0];
        auto d = makeDownload(http.url(path), path.substr(1));
        queue.queueDownload(d);
        ASSERT_TRUE(runUntilEnded(d));
        EXPECT_EQ(d->status(), Download::Failed);
        EXPECT_FALSE(fnd::FileManager::fileExists(d->targetFilePath()));
        EXPECT_TRUE(tempFiles().empty());
        EXPECT_EQ(namesFor(d.get()).back(), kDownloadManagerFinishedNotification);
    }
}

// Only an HTTP answer is a download: an address naming a file on this machine copies nothing.
TEST_F(Downloads, AFileAddressCopiesNothing) {
    const std::string secret = sandbox.dir().file("secret.bin");
    writeFile(secret, makeBody(5000));
    auto d = makeDownload(fnd::URL::fileURLWithPath(secret).absoluteString(), "copied.bin");
    DownloadManager::sharedInstance().queueDownload(d);
    ASSERT_TRUE(runUntilEnded(d));
    EXPECT_EQ(d->status(), Download::Failed);
    EXPECT_FALSE(fnd::FileManager::fileExists(d->targetFilePath()));
    EXPECT_TRUE(tempFiles().empty());
}

// A streaming server may replace its session at every announce (the engine announces every few
// seconds to keep the connection), so a conversion's download address, made at the last status
// poll, may carry a session the server no longer takes by the time the download starts.
TEST_F(Downloads, AStreamingAddressAsksWithTheServersLatestSession) {
    const std::string body = makeBody(200'000, 11);
    struct Case {
        const char* name;
        const char* clientBefore; // the session the client holds when the download starts
        const char* server;       // the session the server takes
        bool replacedOnTheWay;    // the server announces a new session as the first request arrives
        std::vector<std::string> asked;
        Download::Status status;
    };
    const Case cases[] = {
        {"replaced before the start", "S2", "S2", false, {"S2"}, Download::Completed},
        {"replaced while the request is on its way", "S1", "S1", true, {"S1", "S2"}, Download::Completed},
        {"refused under the latest session", "S1", "S9", false, {"S1"}, Download::Failed},
    };
    std::mutex sessionLock;
    std::string serverSession;
    bool replaceOnTheWay = false;
    std::vector<std::string> asked;
    std::shared_ptr<ServerInterface> interface;
    http.server().Get("/video/converted/Blue.mp4", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string session = req.get_param_value("SessionID");
        std::lock_guard guard(sessionLock);
        asked.push_back(session);
        if (replaceOnTheWay) {
            replaceOnTheWay = false;
            serverSession = "S2";
            interface->setSessionID("S2");
        }
        if (session != serverSession) {
            res.status = 403;
            res.set_content("<Pellomar><ErrorMsg>Session is not authorized</ErrorMsg></Pellomar>", "text/xml");
            return;
        }
        res.set_content(body, "video/mp4");
    });
    http.start();
    interface = std::make_shared<ServerInterface>("127.0.0.1", http.port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard guard(sessionLock);
            asked.clear();
            serverSession = c.server;
            replaceOnTheWay = c.replacedOnTheWay;
        }
        interface->setSessionID("S1");
        // Made under S1, as the status poll made it.
        auto d = makeDownload(http.url("/video/converted/Blue.mp4?SessionID=S1"), std::string("blue-") + c.name);
        interface->setSessionID(c.clientBefore);
        DownloadManager::sharedInstance().queueDownload(d);
        ASSERT_TRUE(runUntilEnded(d));
        EXPECT_EQ(d->status(), c.status);
        {
            std::lock_guard guard(sessionLock);
            EXPECT_EQ(asked, c.asked);
        }
        if (c.status == Download::Completed)
            EXPECT_TRUE(readFile(d->targetFilePath()) == body) << "the file holds the served bytes";
        else
            EXPECT_FALSE(fnd::FileManager::fileExists(d->targetFilePath()));
        EXPECT_TRUE(tempFiles().empty());
    }
    // Addresses of other servers, or without a session, are asked as they are.
    EXPECT_EQ(ServerInterface::addressWithLatestSession("http://127.0.0.1:1/video/direct/a.mp4?SessionID=S1"),
              "http://127.0.0.1:1/video/direct/a.mp4?SessionID=S1");
    EXPECT_EQ(ServerInterface::addressWithLatestSession(http.url("/video/direct/a.mp4")), http.url("/video/direct/a.mp4"));
    interface->setSessionID("S7");
    EXPECT_EQ(ServerInterface::addressWithLatestSession(http.url("/a?x=1&SessionID=S1&y=2")),
              http.url("/a?x=1&SessionID=S7&y=2"));
}

TEST_F(Downloads, ABodyWithoutALengthCompletesAtItsEnd) {
    const std::string body = makeBody(1'500'000, 5);
    http.server().Get("/stream.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [&](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                sink.write(body.data() + offset, std::min<std::size_t>(100'000, body.size() - offset));
                return true;
            });
    });
    http.start();
    auto d = makeDownload(http.url("/stream.bin"), "stream.bin");
    DownloadManager::sharedInstance().queueDownload(d);
    ASSERT_TRUE(runUntilEnded(d));
    EXPECT_EQ(d->status(), Download::Completed);
    EXPECT_EQ(d->contentLength(), std::int64_t(body.size()));
    EXPECT_EQ(d->percentDone(), 1.0f);
    EXPECT_TRUE(readFile(d->targetFilePath()) == body);
    EXPECT_EQ(d->retryCount(), 0);
}

TEST_F(Downloads, AServerIgnoringTheRangeIsTakenFromTheFirstByte) {
    const std::string body = makeBody(800'000, 6);
    std::mutex seenLock;
    std::vector<std::string> ranges;
    testsupport::RawHTTPServer raw([&](const testsupport::RawHTTPServer::Request& request) {
        {
            std::lock_guard guard(seenLock);
            ranges.push_back(request.headers.count("range") ? request.headers.at("range") : "");
        }
        testsupport::RawHTTPServer::Response response;
        response.headers = {{"Content-Type", "application/octet-stream"}};
        response.body = body;
        return response;
    });
    // A download saved part-way: its temporary file holds bytes the server will not continue.
    std::string partial = ApplicationCategories::cacheDirectory() + "/tempFileDownload1.1.tmp";
    writeFile(partial, std::string(300'000, 'z'));
    auto d = makeDownload("http://127.0.0.1:" + std::to_string(raw.port()) + "/whole.bin", "whole.bin");
    d->setTempFilePath(partial);
    d->setContentLength(std::int64_t(body.size()));

    DownloadManager::sharedInstance().queueDownload(d);
    ASSERT_TRUE(runUntilEnded(d));
    EXPECT_EQ(d->status(), Download::Completed);
    EXPECT_TRUE(readFile(d->targetFilePath()) == body);
    std::lock_guard guard(seenLock);
    EXPECT_EQ(ranges, (std::vector<std::string>{rangeText(300'000, body.size())}));
}

TEST_F(Downloads, CancellingRemovesTheTemporaryFileOfARunningOrWaitingDownload) {
    serve("/slow.bin", makeBody(kSize, 8), kSize / 2, &http.gate());
    serve("/next.bin", makeBody(1000, 9));
    http.start();
    auto& queue = DownloadManager::sharedInstance();
    auto runningJob = std::make_shared<DownloadTestJob>("running", 1);
    auto waitingJob = std::make_shared<DownloadTestJob>("waiting", 2);
    auto running = makeDownload(http.url("/slow.bin"), "slow.bin", runningJob);
    auto waiting = makeDownload(http.url("/never.bin"), "never.bin", waitingJob);
    auto next = makeDownload(http.url("/next.bin"), "next.bin");
    // Restored from an earlier launch, part-way.
    std::string partial = ApplicationCategories::cacheDirectory() + "/tempFileDownload2.2.tmp";
    writeFile(partial, "partial bytes");
    waiting->setTempFilePath(partial);
    waiting->setContentLength(100);

    queue.queueDownload(running);
    queue.queueDownload(waiting);
    queue.queueDownload(next);
    ASSERT_TRUE(runUntil([&] { return running->receivedContentLength() == std::int64_t(kSize / 2); }));

    EXPECT_FALSE(queue.cancelDownloadForObject(std::make_shared<DownloadTestJob>("waiting", 2)))
        << "jobs are matched by identity";
    EXPECT_TRUE(queue.cancelDownloadForObject(waitingJob));
    EXPECT_EQ(waiting->status(), Download::Cancelled);
    EXPECT_FALSE(fnd::FileManager::fileExists(partial));
    EXPECT_EQ(queue.pendingDownloads().size(), 3u) << "it leaves at the next check";

    EXPECT_TRUE(queue.cancelDownloadForObject(runningJob));
    ASSERT_TRUE(runUntilEnded(next));
    EXPECT_EQ(running->status(), Download::Cancelled);
    EXPECT_EQ(next->status(), Download::Completed);
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_FALSE(fnd::FileManager::fileExists(running->targetFilePath()));
    EXPECT_EQ(queue.completedDownloads(), (DownloadManager::DownloadList{running, waiting, next}));
    for (auto& [path, range] : requestLog())
        EXPECT_NE(path, "/never.bin");
}

TEST_F(Downloads, FailedReconnectsBackOffInsteadOfRetryingAtOnce) {
    auto d = makeDownload(
        "http://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort()) + "/x", "x.bin");
    int starts = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDownloadManagerStartedNotification, d.get(),
                                                         [&](const fnd::Notification&) { ++starts; });
    auto handedBack = [&](int expectedStarts) {
        return runUntil([&] { return starts == expectedStarts && d->status() == Download::Waiting; });
    };
    DownloadManager::sharedInstance().queueDownload(d);
    // One immediate retry, then back to waiting with a pause before the next try.
    ASSERT_TRUE(handedBack(2));
    double pause = d->notBefore() - fnd::Clock::now();
    EXPECT_DOUBLE_EQ(pause, Download::kFirstBackOff);
    EXPECT_EQ(starts, 2);

    struct Step {
        double advance;
        int startsAfter;
    };
    // Each pause ends in one try and one retry; the pauses double.
    const Step steps[] = {{4.9, 2}, {0.2, 4}, {9.8, 4}, {0.3, 6}, {19.8, 6}, {0.3, 8}};
    for (const auto& step : steps) {
        clock.advance(step.advance);
        ASSERT_TRUE(handedBack(step.startsAfter)) << "after " << clock.elapsed() << " s";
        fnd::RunLoop::main().runPending();
        EXPECT_EQ(starts, step.startsAfter) << "after " << clock.elapsed() << " s";
    }
    EXPECT_EQ(d->status(), Download::Waiting);
    EXPECT_TRUE(DownloadManager::sharedInstance().pendingDownloads().size() == 1);
}

TEST_F(Downloads, ProgressIsReportedAboutOnceASecondAndAtTheEnd) {
    constexpr std::size_t kPart = 256 * 1024;
    constexpr int kParts = 5;
    const std::string body = makeBody(kPart * kParts, 10);
    std::vector<testsupport::Gate*> partGates;
    for (int i = 0; i < kParts; ++i)
        partGates.push_back(&http.gate());
    http.server().Get("/parts.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     partGates[offset / kPart]->wait();
                                     sink.write(body.data() + offset,
                                                std::min(length, kPart - offset % kPart));
                                     return true;
                                 });
    });
    http.start();
    auto d = makeDownload(http.url("/parts.bin"), "parts.bin");
    std::vector<double> reportTimes;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kDownloadManagerUpdatedNotification, d.get(),
        [&](const fnd::Notification&) { reportTimes.push_back(clock.elapsed()); });
    DownloadManager::sharedInstance().queueDownload(d);
    for (int i = 0; i < kParts; ++i) {
        partGates[i]->open();
        ASSERT_TRUE(runUntil([&] { return d->receivedContentLength() == std::int64_t(kPart * (i + 1)); }));
        if (i + 1 < kParts) clock.advance(0.4);
    }
    ASSERT_TRUE(runUntilEnded(d));
    // Parts arrive at 0, 0.4, 0.8, 1.2 and 1.6 s: reported at 0, at 1.2 and at the end.
    const std::vector<double> expected{0.0, 1.2, 1.6};
    ASSERT_EQ(reportTimes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(reportTimes[i], expected[i], 1e-6);
    EXPECT_EQ(d->status(), Download::Completed);
}

TEST_F(Downloads, ABodyOfUnknownLengthReportsEveryPartAtOnce) {
    constexpr std::size_t kPart = 64 * 1024;
    constexpr int kParts = 4;
    const std::string body = makeBody(kPart * kParts, 11);
    std::vector<testsupport::Gate*> partGates;
    for (int i = 0; i < kParts; ++i)
        partGates.push_back(&http.gate());
    http.server().Get("/unknown.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [&](std::size_t offset, httplib::DataSink& sink) {
                                             if (offset >= body.size()) {
                                                 sink.done();
                                                 return true;
                                             }
                                             partGates[offset / kPart]->wait();
                                             sink.write(body.data() + offset, kPart);
                                             return true;
                                         });
    });
    http.start();
    auto d = makeDownload(http.url("/unknown.bin"), "unknown.bin");
    std::vector<std::int64_t> reported;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kDownloadManagerUpdatedNotification, d.get(),
        [&](const fnd::Notification&) { reported.push_back(d->receivedContentLength()); });
    DownloadManager::sharedInstance().queueDownload(d);
    // No time passes: with no percentage to tell, every part is news.
    for (int i = 0; i < kParts; ++i) {
        partGates[i]->open();
        ASSERT_TRUE(runUntil([&] {
            return !reported.empty() && reported.back() == std::int64_t(kPart * (i + 1));
        })) << "part "
            << i;
        if (i + 1 < kParts) {
            EXPECT_EQ(d->percentDone(), 0.0f);
        }
    }
    ASSERT_TRUE(runUntilEnded(d));
    EXPECT_EQ(d->status(), Download::Completed);
    EXPECT_GE(reported.size(), std::size_t(kParts));
}

TEST_F(Downloads, AnAccountComingBackResetsTheProgressReportAfterASecond) {
    auto d = std::make_shared<Download>();
    d->setLastNotificationPercentDone(0.5f);
    d->setLastNotificationTime(fnd::Clock::now());
    d->appResumed();
    clock.advance(0.9);
    EXPECT_EQ(d->lastNotificationPercentDone(), 0.5f);
    clock.advance(0.1);
    EXPECT_EQ(d->lastNotificationPercentDone(), 0.0f);
}

TEST_F(Downloads, TheSavedQueueKeepsItsKeys) {
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    auto& queue = DownloadManager::sharedInstance();
    auto d =
        makeDownload("http://127.0.0.1:1/file.mp4", "file.mp4", std::make_shared<DownloadTestJob>("job", 7));
    d->setBytes(1234);
    d->setAutoUnzip(true);
    d->setTempFilePath("/tmp/t.tmp");
    d->setContentLength(99);
    queue.queueDownload(d);
    EXPECT_EQ(d->status(), Download::Waiting) << "nothing starts without a network";

    auto data = fnd::UserDefaults::standard().dataForKey(DownloadManager::kSaveStateKey);
    ASSERT_TRUE(data);
    auto plist = fnd::Value::fromPlistData(*data);
    ASSERT_TRUE(plist);
    const fnd::Value& entries = (*plist)["$root"]["$entries"];
    EXPECT_EQ(entries["completedDownloads"].count(), 0u);
    ASSERT_EQ(entries["pendingDownloads"].count(), 1u);
    const fnd::Value& record = entries["pendingDownloads"].at(0);
    EXPECT_EQ(record["$class"].stringValue(), "Download");
    EXPECT_EQ(record["url"].stringValue(), "http://127.0.0.1:1/file.mp4");
    EXPECT_EQ(record["description"].stringValue(), "file.mp4");
    EXPECT_EQ(record["targetFilePath"].stringValue(), sandbox.dir().file("file.mp4"));
    EXPECT_EQ(record["tempFilePath"].stringValue(), "/tmp/t.tmp");
    EXPECT_TRUE(record["status"].isInteger());
    EXPECT_TRUE(record["percentDone"].isReal());
    EXPECT_TRUE(record["bytes"].isReal());
    EXPECT_EQ(record["bytes"].doubleValue(), 1234.0);
    EXPECT_TRUE(record["autoUnzip"].boolValue());
    EXPECT_TRUE(record["contentLength"].isInteger());
    EXPECT_EQ(record["contentLength"].integerValue(), 99);
    EXPECT_TRUE(record["receivedContentLength"].isInteger());
    EXPECT_TRUE(record["writtenLength"].isInteger());
    EXPECT_EQ(record["object"]["$class"].stringValue(), "DownloadTestJob");
    EXPECT_EQ(record["object"]["name"].stringValue(), "job");
}

TEST_F(Downloads, AQueueWaitingForTheNetworkRunsWhenItReturns) {
    const std::string body = makeBody(200'000, 11);
    serve("/later.bin", body);
    http.start();
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    auto& queue = DownloadManager::sharedInstance();
    auto d = makeDownload(http.url("/later.bin"), "later.bin");
    queue.queueDownload(d);
    fnd::RunLoop::main().runPending();
    EXPECT_TRUE(requestLog().empty());

    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    // The saved queue is read again: the running download is its copy of `d`.
    ASSERT_TRUE(
        runUntil([&] { return queue.pendingDownloads().size() == 1 && queue.pendingDownloads()[0] != d; }));
    auto restored = queue.pendingDownloads()[0];
    ASSERT_TRUE(runUntilEnded(restored));
    EXPECT_EQ(restored->status(), Download::Completed);
    EXPECT_TRUE(readFile(sandbox.dir().file("later.bin")) == body);
}

TEST_F(Downloads, TheUserIsToldOnceWhenTheQueueEmptiesInTheBackground) {
    serve("/bg.bin", makeBody(5000, 12));
    http.start();
    struct Case {
        bool background;
        std::size_t told;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.background ? "background" : "active");
        auto& app = ui::Application::sharedApplication();
        app.becomeActive();
        if (c.background) app.enterBackground();
        auto d = makeDownload(http.url("/bg.bin"), c.background ? "bg1.bin" : "bg0.bin");
        seen.clear();
        DownloadManager::sharedInstance().queueDownload(d);
        ASSERT_TRUE(runUntilEnded(d));
        ASSERT_EQ(app.presentedLocalNotifications().size(), c.told);
        if (c.told) {
            auto note = app.presentedLocalNotifications()[0];
            EXPECT_EQ(note->alertBody(), fnd::localized("DownloadFinishedMessage"));
            EXPECT_NE(note->alertBody(), "DownloadFinishedMessage");
            EXPECT_EQ(note->soundName(), ui::LocalNotificationDefaultSoundName);
        }
        auto names = namesFor(d.get());
        EXPECT_EQ(std::count(names.begin(), names.end(), kDownloadManagerFinishedNotification),
                  c.background ? 2 : 1);
        EXPECT_EQ(app.backgroundTaskCount(), 0u);
        app.enterForeground();
    }
}

TEST_F(Downloads, CleanupRemovesOnlyTemporaryDownloadFiles) {
    const std::string folder = ApplicationCategories::cacheDirectory();
    writeFile(folder + "/tempFileDownload1.5.tmp", "a");
    writeFile(folder + "/oldtempFileDownload", "b");
    writeFile(folder + "/thumbnail.jpg", "c");
    DownloadManager::sharedInstance().cleanup();
    EXPECT_FALSE(fnd::FileManager::fileExists(folder + "/tempFileDownload1.5.tmp"));
    EXPECT_FALSE(fnd::FileManager::fileExists(folder + "/oldtempFileDownload"));
    EXPECT_TRUE(fnd::FileManager::fileExists(folder + "/thumbnail.jpg"));
}

namespace {

// A queue that does its own work first and ends with the queue's steps, as the vault's does.
class RecordingQueue : public DownloadManager {
public:
    RecordingQueue() : DownloadManager(Private{}) {}
    void downloadFinished(const std::shared_ptr<Download>& download) override {
        statusesSeen.push_back(download->status());
        DownloadManager::downloadFinished(download);
    }
    std::vector<Download::Status> statusesSeen;
};

} // namespace

TEST_F(Downloads, AnInstalledQueueReceivesTheCallbacks) {
    serve("/own.bin", makeBody(10'000, 13));
    http.start();
    DownloadManager::setSharedInstanceFactory([] { return std::make_shared<RecordingQueue>(); });
    auto& queue = DownloadManager::sharedInstance();
    DownloadManager::setSharedInstanceFactory(nullptr);
    auto* recording = dynamic_cast<RecordingQueue*>(&queue);
    ASSERT_TRUE(recording);
    auto d = makeDownload(http.url("/own.bin"), "own.bin");
    queue.queueDownload(d);
    ASSERT_TRUE(runUntilEnded(d));
    EXPECT_EQ(recording->statusesSeen, std::vector<Download::Status>{Download::Completed});
    EXPECT_EQ(namesFor(d.get()).back(), kDownloadManagerFinishedNotification);
}
