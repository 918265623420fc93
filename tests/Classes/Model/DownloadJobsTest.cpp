#include "Classes/Model/QNDownloadManager.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsConversion.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/Application.h"

#include "Classes/support/FolderListing.h"
#include "Classes/support/VaultFixture.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/UIKitFixture.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DownloadJobs : public testsupport::VaultFixture {
protected:
    DownloadJobs() {
        testsupport::resetInterface();
        resetQueue();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        QNDownloadManager::install();
        folder = Folder::folderWithPath("Movies", library, cache);
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.addObserver(this, "kPurgeSubItemsNotification", nullptr, [this](const fnd::Notification& n) {
            auto it = n.userInfo.find("kPurgeSubItemsNotificationPathDictKey");
            purged.push_back(it == n.userInfo.end() ? "(none)" : it->second.stringValue());
        });
        center.addObserver(this, kDownloadManagerUpdatedNotification, nullptr,
                           [this](const fnd::Notification& n) {
                               // The job is up to date by the time the queue announces the progress.
                               auto* download = static_cast<const Download*>(n.object);
                               auto job = std::dynamic_pointer_cast<ConvertFile>(download->object());
                               ASSERT_TRUE(job);
                               EXPECT_EQ(job->percentDone(), download->percentDone());
                               EXPECT_EQ(job->totalDownloadBytes(), download->contentLength());
                               EXPECT_EQ(job->downloadedBytes(), download->receivedContentLength());
                               EXPECT_GE(job->elapsedSeconds(), 0);
                               ++updates;
                           });
    }
    ~DownloadJobs() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
        resetQueue();
        DownloadManager::setSharedInstanceFactory(nullptr);
        QNSettings::resetForTesting();
        QNAccount::resetFileSystemCacheForTesting();
        fnd::Reachability::resetForTesting();
        testsupport::resetInterface();
    }
    static void resetQueue() {
        DownloadManager::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        ui::Application::resetForTesting();
    }

    // A vault download job as the screens set it up, and its download.
    std::pair<std::shared_ptr<QNConvertFile>, std::shared_ptr<Download>> makeJob(const std::string& name,
                                                                                 const std::string& url) {
        auto job = std::make_shared<QNConvertFile>();
        job->setDestinationFolder(folder);
        job->setName(name);
        job->setFilename(name);
        job->setLocalPath("job" + std::to_string(++jobs) + ".download");
        job->setDownloadURL(url);
        job->setType(1);
        job->setDate(fnd::Date::now());
        job->setStatus(ConvertFile::StatusDownloading);
        auto download = std::make_shared<Download>();
        download->setURL(url);
        download->setDescription(name);
        download->setTargetFilePath(*job->fullLocalPath());
        download->setObject(job);
        return {job, download};
    }
    void serveFile(const std::string& path, const std::string& file) {
        auto body = std::make_shared<std::string>(readFile(file));
        http.server().Get(path, [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(*body, "application/octet-stream");
        });
    }
    static bool ended(const std::shared_ptr<Download>& download) {
        auto& queue = DownloadManager::sharedInstance().pendingDownloads();
        return download->status() >= Download::Completed &&
               std::find(queue.begin(), queue.end(), download) == queue.end();
    }
    static bool runUntilEnded(const std::shared_ptr<Download>& download) {
        return testsupport::turnMainLoopUntil([&] { return ended(download); });
    }
    std::vector<std::string> folderListing() const { return testsupport::folderListing(*folder); }
    static std::optional<std::string> alertMessage() {
        auto alert = MessageAlert::lastAlert();
        if (!alert) return std::nullopt;
        return alert->message();
    }

    testsupport::HTTPTestServer http;
    std::shared_ptr<Folder> folder;
    std::vector<std::string> purged;
    int updates = 0;
    int jobs = 0;
};

} // namespace

TEST_F(DownloadJobs, FinishedDownloadsBecomeVaultItemsByTheKindOfTheirName) {
    const std::string clip = testsupport::makeClip(scratch(""), {"clip.mp4", 320, 180, 3, 2});
    const std::string photo = makePicture("photo.jpeg", 640, 480);
    ASSERT_FALSE(clip.empty() || photo.empty());
    serveFile("/files/clip", clip);
    serveFile("/files/photo", photo);
    http.server().Get("/files/archive", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("PK\x05\x06 not much of an archive", "application/zip");
    });
    http.start();

    struct Case {
        const char* name;
        const char* path;
        const char* landsAs; // empty: stays where it landed
    } cases[] = {
        {"clip.MP4", "/files/clip", "Video:clip.MP4"}, // the extension is compared in lower case
        {"photo.jpeg", "/files/photo", "Picture:photo.jpeg"},
        {"archive.zip", "/files/archive", ""},
        // A name from a server never places the file outside its folder.
        {"../../escape.mp4", "/files/clip", "Video:escape.mp4"},
    };
    auto& queue = DownloadManager::sharedInstance();
    ASSERT_TRUE(dynamic_cast<QNDownloadManager*>(&queue)) << "the vault's queue runs the jobs";
    std::vector<std::pair<std::shared_ptr<QNConvertFile>, std::shared_ptr<Download>>> queued;
    for (const auto& c : cases) {
        queued.push_back(makeJob(c.name, http.url(c.path)));
        queue.queueDownload(queued.back().second);
    }
    ASSERT_TRUE(runUntilEnded(queued.back().second));

    std::vector<std::string> expected;
    for (std::size_t i = 0; i < queued.size(); ++i) {
        const auto& [job, download] = queued[i];
        EXPECT_EQ(download->status(), Download::Completed) << cases[i].name;
        EXPECT_EQ(job->type(), 1);
        if (*cases[i].landsAs) {
            expected.push_back(cases[i].landsAs);
            EXPECT_FALSE(fnd::FileManager::fileExists(*job->fullLocalPath()))
                << "moved in: " << cases[i].name;
        } else {
            EXPECT_TRUE(fnd::FileManager::fileExists(*job->fullLocalPath())) << cases[i].name;
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderListing(), expected);
    EXPECT_EQ(purged, std::vector<std::string>(std::size(cases), "Movies"))
        << "every end refreshes the folder";
    EXPECT_GT(updates, 0);
    EXPECT_FALSE(MessageAlert::lastAlert());
    EXPECT_FALSE(fnd::FileManager::fileExists(library->fsPath() + "/escape.mp4"));

    // The video gets its thumbnail and its duration like any imported video.
    ASSERT_TRUE(waitForQueueIdle());
    std::shared_ptr<Video> video;
    for (const auto& item : folder->mediaSubItems())
        if (item->filename() == "clip.MP4") video = std::dynamic_pointer_cast<Video>(item);
    ASSERT_TRUE(video);
    video->loadMetaData();
    ASSERT_TRUE(video->thumbnailFileName());
    EXPECT_EQ(identify(cachePath(*video->thumbnailFileName())), "267x150");
    video->duration();
    testsupport::turnMainLoopUntil([&] { return video->duration() > 0; });
    EXPECT_NEAR(video->duration(), 3.0, 0.5);
}

TEST_F(DownloadJobs, FailedAndCancelledTransfersLeaveNoFileAndOnlyFailuresAreReported) {
    http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("{\"error\": \"no such file\"}", "application/json");
    });
    http.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    auto& hold = http.gate();
    http.server().Get("/slow", [&hold](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1'000'000, "application/octet-stream",
                                 [&hold](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset > 0) {
                                         hold.wait(); // then the connection drops
                                         return false;
                                     }
                                     static const std::string chunk(10'000, 'x');
                                     sink.write(chunk.data(), chunk.size());
                                     return true;
                                 });
    });
    http.start();
    auto& queue = DownloadManager::sharedInstance();

    for (const char* path : {"/missing", "/broken"}) {
        auto [job, download] = makeJob("clip.mp4", http.url(path));
        // Whatever lies at the job's local path goes with the job.
        std::ofstream(*job->fullLocalPath()) << "stale";
        queue.queueDownload(download);
        ASSERT_TRUE(runUntilEnded(download)) << path;
        EXPECT_EQ(download->status(), Download::Failed) << path;
        EXPECT_FALSE(fnd::FileManager::fileExists(*job->fullLocalPath())) << path;
        EXPECT_EQ(alertMessage(), QNDownloadManager::kDownloadFailedMessage) << path;
        EXPECT_EQ(MessageAlert::lastAlert()->title(), "");
        MessageAlert::lastAlert()->dismissWithClickedButtonIndex(0, false);
        fnd::RunLoop::main().runPending();
        EXPECT_FALSE(MessageAlert::lastAlert()) << "shown once: " << path;
    }
    EXPECT_EQ(folderListing(), std::vector<std::string>{});

    auto [job, download] = makeJob("clip.mp4", http.url("/slow"));
    std::ofstream(*job->fullLocalPath()) << "stale";
    queue.queueDownload(download);
    testsupport::turnMainLoopUntil([&] { return download->receivedContentLength() > 0; });
    EXPECT_TRUE(queue.cancelDownloadForObject(job));
    hold.open();
    ASSERT_TRUE(runUntilEnded(download));
    EXPECT_EQ(download->status(), Download::Cancelled);
    EXPECT_FALSE(fnd::FileManager::fileExists(*job->fullLocalPath()));
    EXPECT_FALSE(MessageAlert::lastAlert()) << "a cancel is the user's own doing";
    EXPECT_EQ(purged, std::vector<std::string>{}) << "nothing came in";
}

TEST_F(DownloadJobs, AFileTheVaultRefusesIsReportedAndNotLeftBehind) {
    // A "photo" that is no picture at all: the photo import refuses it.
    http.server().Get("/fake.jpg", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'z'), "application/octet-stream");
    });
    http.start();
    auto [job, download] = makeJob("fake.jpg", http.url("/fake.jpg"));
    DownloadManager::sharedInstance().queueDownload(download);
    ASSERT_TRUE(runUntilEnded(download));
    EXPECT_EQ(download->status(), Download::Completed);
    EXPECT_EQ(alertMessage(), QNDownloadManager::kDownloadFailedMessage);
    EXPECT_FALSE(fnd::FileManager::fileExists(*job->fullLocalPath())) << "no orphan in the caches folder";
    EXPECT_EQ(folderListing(), std::vector<std::string>{});
    EXPECT_EQ(purged, std::vector<std::string>{"Movies"});
}

TEST_F(DownloadJobs, AVideoNoPlayerOpensIsRefusedWithItsNameAndWhy) {
    http.server().Get("/page.mp4", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a text, not a movie", "application/octet-stream");
    });
    http.start();
    auto [job, download] = makeJob("trailer.mp4", http.url("/page.mp4"));
    DownloadManager::sharedInstance().queueDownload(download);
    ASSERT_TRUE(runUntilEnded(download));
    EXPECT_EQ(alertMessage(), "\"trailer.mp4\" was not imported: it is not a video that can be played.");
    EXPECT_FALSE(fnd::FileManager::fileExists(*job->fullLocalPath())) << "no orphan in the caches folder";
    EXPECT_EQ(folderListing(), std::vector<std::string>{});
}

TEST_F(DownloadJobs, AJobSurvivesARestartWithItsKeysAndLandsInItsFolder) {
    const std::string clip = testsupport::makeClip(scratch(""), {"clip.mp4", 160, 90, 2, 1});
    ASSERT_FALSE(clip.empty());
    serveFile("/convert/clip.mp4", clip);
    http.start();
    // The folder has items loaded, among them a kind that is never read back from an archive.
    ASSERT_TRUE(
        Picture::importFile(makePicture("old.jpg", 64, 48), false, folder, library, cache, "old.jpg"));
    ASSERT_TRUE(fnd::FileManager::copyItem(makeFile("Trailer.vurl", "<plist><dict/></plist>"),
                                           libraryPath("Movies/Trailer.vurl")));
    folder->purgeSubItems();
    folder->loadAllSubItems();
    ASSERT_EQ(folderListing(), (std::vector<std::string>{"Picture:old.jpg", "VideoURL:Trailer.vurl"}));

    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    {
        auto [job, download] = makeJob("clip.MP4", http.url("/convert/clip.mp4"));
        job->setClientIdentifier("CLIENT-1");
        job->setTotalDownloadBytes(6'000'000'000);
        DownloadManager::sharedInstance().queueDownload(download);
        EXPECT_EQ(download->status(), Download::Waiting) << "no network yet";
    }

    auto data = fnd::UserDefaults::standard().dataForKey(DownloadManager::kSaveStateKey);
    ASSERT_TRUE(data);
    auto plist = fnd::Value::fromPlistData(*data);
    ASSERT_TRUE(plist);
    const fnd::Value& saved = (*plist)["$root"]["$entries"]["pendingDownloads"].at(0)["object"];
    EXPECT_EQ(saved["$class"].stringValue(), "QNConvertFile");
    EXPECT_EQ(saved["name"].stringValue(), "clip.MP4");
    EXPECT_EQ(saved["filename"].stringValue(), "clip.MP4");
    EXPECT_EQ(saved["localPath"].stringValue(), "job1.download");
    EXPECT_EQ(saved["downloadURL"].stringValue(), http.url("/convert/clip.mp4"));
    EXPECT_TRUE(saved["elapsedSeconds"].isReal());
    EXPECT_EQ(saved["status"].integerValue(), ConvertFile::StatusDownloading);
    EXPECT_EQ(saved["clientIdentifier"].stringValue(), "CLIENT-1");
    EXPECT_EQ(saved["totalDownloadBytes"].integerValue(), 6'000'000'000);
    EXPECT_TRUE(saved["downloadedBytes"].isInteger());
    const fnd::Value& destination = saved["destinationFolder"];
    EXPECT_EQ(destination["$class"].stringValue(), "Folder");
    EXPECT_EQ(destination["title"].stringValue(), "Movies");
    EXPECT_EQ(destination["path"].stringValue(), "Movies");
    EXPECT_EQ(destination["absolutePath"].stringValue(), libraryPath("Movies"));
    EXPECT_TRUE(destination["id"].isInteger());
    EXPECT_TRUE(destination["date"].isDate());
    EXPECT_EQ(destination["pictures"].count(), 0u) << "the folder's children stay out of the queue";

    // The process ends; the next one finds the job again and finishes it once the network is back.
    resetQueue();
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    auto& queue = DownloadManager::sharedInstance();
    ASSERT_TRUE(dynamic_cast<QNDownloadManager*>(&queue));
    ASSERT_EQ(queue.pendingDownloads().size(), 1u);
    auto download = queue.pendingDownloads()[0];
    auto job = std::dynamic_pointer_cast<QNConvertFile>(download->object());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->clientIdentifier(), "CLIENT-1");
    ASSERT_TRUE(job->destinationFolder());
    EXPECT_EQ(job->destinationFolder()->path(), "Movies");
    EXPECT_EQ(job->destinationFolder()->fileStore(), library) << "found again in the account's stores";

    ASSERT_TRUE(runUntilEnded(download));
    EXPECT_EQ(download->status(), Download::Completed);
    EXPECT_EQ(folderListing(),
              (std::vector<std::string>{"Picture:old.jpg", "Video:clip.MP4", "VideoURL:Trailer.vurl"}));
    EXPECT_EQ(purged, std::vector<std::string>{"Movies"});
    EXPECT_FALSE(MessageAlert::lastAlert());
}

TEST(DownloadJobNames, AJobsNameBecomesOnePlainFileName) {
    const std::string longStem(300, 'a');
    struct Case {
        std::string name;
        std::optional<std::string> fileName;
    } cases[] = {
        {"clip.MP4", "clip.MP4"},
        {"Holiday 2012.mov", "Holiday 2012.mov"},
        {"../../etc/clip.mp4", "clip.mp4"},
        {"/abs/olute.jpg", "olute.jpg"},
        {".hidden.mp4", "hidden.mp4"},
        {std::string("a\0b.mp4", 7), "ab.mp4"},
        {".mp4", "mp4"}, // no extension: a hidden name, shown
        {"..", std::nullopt},
        {"folder/", std::nullopt},
        {"", std::nullopt},
        {longStem + ".mkv", std::string(180, 'a') + ".mkv"},
        {"notes", "notes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNDownloadManager::importFileName(c.name), c.fileName) << c.name;
    // A long name is cut between characters, never inside one.
    const std::string accents = std::string(179, 'e') + "\xC3\xA9\xC3\xA9.mp4";
    auto cut = QNDownloadManager::importFileName(accents);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, std::string(179, 'e') + ".mp4");
}

TEST_F(DownloadJobs, OnlyConvertedVideosAreDeletedOnTheServerAndOnlyWhenTheAccountAsks) {
    const std::string clip = testsupport::makeClip(scratch(""), {"clip.mp4", 160, 90, 2, 1});
    const std::string photo = makePicture("photo.jpg", 64, 48);
    ASSERT_FALSE(clip.empty() || photo.empty());
    for (const char* path : {"/convert/browser.mp4", "/convert/kept.mp4", "/convert/converted.mp4"})
        serveFile(path, clip);
    serveFile("/convert/photo.jpg", photo);
    std::mutex lock;
    std::vector<std::string> deletions;
    http.server().Get(R"(/video/convertdelete/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard guard(lock);
        deletions.push_back(req.path + "?" + req.get_param_value("SessionID"));
        res.set_content("<Pellomar/>", "text/xml");
    });
    http.start();
    auto server = std::make_shared<ServerInterface>("127.0.0.1", http.port());
    server->setSessionID("S1");
    InterfaceEngine::sharedInstance().setCurrentInterface(server);
    auto account = std::make_shared<QNAccount>();
    ASSERT_TRUE(account->conversion());
    QNSettings::sharedInstance().security()->setCurrentAccount(account);
    QNFileSystem::setCurrentAccountFileSystem(fileSystem);
    int conversionUpdates = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kConvertManagerUpdated, nullptr, [&](const fnd::Notification&) { ++conversionUpdates; });

    struct Case {
        const char* name;
        const char* path;
        const char* clientIdentifier; // null: a download from elsewhere (browser, sync)
        bool autoDelete;
    } cases[] = {
        {"browser.mp4", "/convert/browser.mp4", nullptr, true},
        {"kept.mp4", "/convert/kept.mp4", "CLIENT-1", false},
        {"photo.jpg", "/convert/photo.jpg", "CLIENT-1", true},
        // Last, so that every deletion the others might have scheduled is sent before its own.
        {"converted.mp4", "/convert/converted.mp4", "CLIENT-1", true},
    };
    for (const auto& c : cases) {
        account->conversion()->setAutoDelete(c.autoDelete);
        auto [job, download] = makeJob(c.name, http.url(c.path));
        if (c.clientIdentifier) job->setClientIdentifier(c.clientIdentifier);
        DownloadManager::sharedInstance().queueDownload(download);
        ASSERT_TRUE(runUntilEnded(download)) << c.name;
        EXPECT_EQ(download->status(), Download::Completed) << c.name;
    }
    testsupport::turnMainLoopUntil([&] {
        std::lock_guard guard(lock);
        const bool last = std::find(deletions.begin(), deletions.end(),
                                    "/video/convertdelete//convert/converted.mp4?S1") != deletions.end();
        return last && conversionUpdates > 0;
    });
    fnd::RunLoop::main().runPending();
    std::lock_guard guard(lock);
    EXPECT_EQ(deletions, std::vector<std::string>{"/video/convertdelete//convert/converted.mp4?S1"});
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"Picture:photo.jpg", "Video:browser.mp4",
                                                         "Video:converted.mp4", "Video:kept.mp4"}));
    InterfaceEngine::resetForTesting();
    ConvertManager::resetForTesting();
}
