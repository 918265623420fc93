#include "External/Pellomar/PellomarData/ConvertFile.h"

#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

std::shared_ptr<ConvertFile> job(float percent, double elapsed, std::int64_t received, std::int64_t total) {
    auto file = std::make_shared<ConvertFile>();
    file->setDate(fnd::Date::fromUnix(1'700'000'000));
    file->setPercentDone(percent);
    file->setElapsedSeconds(elapsed);
    file->setDownloadedBytes(received);
    file->setTotalDownloadBytes(total);
    return file;
}

} // namespace

TEST(ConvertFile, TheProgressLineEstimatesTheTimeLeftOnlyWhileAPhaseRuns) {
    auto quarter = job(0.25f, 30, 5'000'000, 20'000'000);
    EXPECT_EQ(quarter->formattedDate(), "4.8 MB of 19.1 MB, 01:30 remaining");
    EXPECT_EQ(quarter->progressStatus(), quarter->formattedDate());

    auto noTotal = job(0.25f, 30, 5'000'000, 0);
    EXPECT_EQ(noTotal->formattedDate(), "01:30 remaining");
    EXPECT_EQ(job(0.25f, 30, 5'000'000, -1)->formattedDate(), "01:30 remaining") << "an unknown size";

    // Before the first byte and after the last there is no rate to go by: the item's date.
    for (float percent : {0.0f, 1.0f, -0.5f}) {
        auto idle = job(percent, 30, 0, 20'000'000);
        ASSERT_TRUE(idle->File::formattedDate());
        EXPECT_EQ(idle->formattedDate(), idle->File::formattedDate()) << percent;
    }
}

TEST(ConvertFile, StatusTextsAndIconsFollowTheJobsState) {
    std::vector<std::string> asked;
    auto previous = gfx::Image::exchangeNamedLookup([&](const std::string& name) {
        asked.push_back(name);
        return gfx::Image::Ptr();
    });
    struct Case {
        std::int32_t status;
        float percent;
        const char* text;
        const char* icon; // empty: none asked for
    } cases[] = {
        {0, 0, "Waiting", "icon-grey.png"},
        {1, 0.4f, "Converting", "icon-orange.png"},
        {2, 0, "Ready", "icon-green.png"},
        {3, 0, "Queued for download", ""},
        {3, 0.1f, "Downloading", ""},
        {4, 1, "Downloaded", ""},
        {7, 0, "??", ""},
        {-1, 0, "??", ""},
    };
    for (const auto& c : cases) {
        ConvertFile file;
        file.setStatus(c.status);
        file.setPercentDone(c.percent);
        EXPECT_EQ(file.timeString(), c.text) << c.status;
        EXPECT_EQ(file.convertStatus(), c.text) << c.status;
        asked.clear();
        file.watchedImage();
        EXPECT_EQ(asked, *c.icon ? std::vector<std::string>{c.icon} : std::vector<std::string>{}) << c.status;
    }
    gfx::Image::exchangeNamedLookup(previous);

    // The application ships the three pictures.
    for (std::int32_t status : {0, 1, 2}) {
        ConvertFile file;
        file.setStatus(status);
        EXPECT_TRUE(file.watchedImage()) << status;
    }
}

TEST(ConvertFile, TheArchiveKeepsTheJobsKeysAndFixedAnswers) {
    auto shared = std::make_shared<ConvertFile>();
    ConvertFile& file = *shared;
    file.setName("clip.MP4");
    file.setFilename("clip.MP4");
    file.setLocalPath("downloads/clip.MP4");
    file.setDownloadURL("http://127.0.0.1:1/convert/My%20Clip.mp4?token=1");
    file.setElapsedSeconds(12.3456789);
    file.setStatus(ConvertFile::StatusDownloading);
    file.setClientIdentifier("CLIENT-7");
    file.setTotalDownloadBytes(5'000'000'123);
    file.setDownloadedBytes(4'000'000'001);
    file.setDownloadStatus(4);
    EXPECT_TRUE(file.isVideo());
    EXPECT_FALSE(file.isDirectory());
    EXPECT_EQ(file.downloadPath(), "/convert/My Clip.mp4");

    auto data = fnd::Coder::archivedData(fnd::ArchiveValue(shared));
    auto plist = fnd::Value::fromPlistData(data);
    ASSERT_TRUE(plist);
    const fnd::Value& record = (*plist)["$root"];
    EXPECT_EQ(record["$class"].stringValue(), "ConvertFile");
    EXPECT_EQ(record["name"].stringValue(), "clip.MP4") << "the base item's keys come first";
    EXPECT_EQ(record["localPath"].stringValue(), "downloads/clip.MP4");
    EXPECT_EQ(record["downloadURL"].stringValue(), "http://127.0.0.1:1/convert/My%20Clip.mp4?token=1");
    EXPECT_TRUE(record["elapsedSeconds"].isReal());
    EXPECT_EQ(record["elapsedSeconds"].doubleValue(), double(float(12.3456789)));
    EXPECT_TRUE(record["status"].isInteger());
    EXPECT_EQ(record["clientIdentifier"].stringValue(), "CLIENT-7");
    EXPECT_TRUE(record["totalDownloadBytes"].isInteger());
    EXPECT_TRUE(record["downloadedBytes"].isInteger());
    EXPECT_TRUE(record["downloadStatus"].isNull()) << "not archived";

    auto back = fnd::Coder::unarchiveObject<ConvertFile>(data, {"ConvertFile"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "clip.MP4");
    EXPECT_EQ(back->downloadURL(), file.downloadURL());
    EXPECT_EQ(back->elapsedSeconds(), double(float(12.3456789)));
    EXPECT_EQ(back->status(), ConvertFile::StatusDownloading);
    EXPECT_EQ(back->clientIdentifier(), "CLIENT-7");
    EXPECT_EQ(back->totalDownloadBytes(), 5'000'000'123);
    EXPECT_EQ(back->downloadedBytes(), 4'000'000'001);
    EXPECT_EQ(back->downloadStatus(), 0);
    EXPECT_TRUE(back->isVideo());
}

TEST(ConvertFile, RemovingTheLocalFileStaysInsideTheCachesFolder) {
    testsupport::ScopedSandbox sandbox;
    ApplicationCategories::resetForTesting();
    const std::string caches = ApplicationCategories::cacheDirectory();
    const std::string outside = sandbox.dir().file("precious.mp4");
    std::ofstream(caches + "/landed.mp4") << "x";
    std::ofstream(outside) << "keep";

    ConvertFile inside;
    inside.setLocalPath("landed.mp4");
    EXPECT_TRUE(inside.remove());
    EXPECT_FALSE(fnd::FileManager::fileExists(caches + "/landed.mp4"));

    ConvertFile climbing;
    climbing.setLocalPath(std::filesystem::relative(outside, caches).string());
    EXPECT_FALSE(climbing.remove());
    EXPECT_TRUE(fnd::FileManager::fileExists(outside));

    ConvertFile absolute; // a local path the creator marked as absolute is taken as it is
    absolute.setLocalType(1);
    absolute.setLocalPath(outside);
    EXPECT_TRUE(absolute.remove());
    EXPECT_FALSE(fnd::FileManager::fileExists(outside));
    ApplicationCategories::resetForTesting();
}

TEST(ConvertFile, AServerDeletionNamesTheWholeFileAndTheSession) {
    testsupport::HTTPTestServer http;
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> seen; // path, query parameters
    http.server().Get(R"(/video/convertdelete/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        std::string params;
        for (const auto& [key, value] : req.params)
            params += key + "=" + value + ";";
        std::lock_guard guard(lock);
        seen.push_back({req.path, params});
        res.set_content("<Pellomar><status code=\"0\"/></Pellomar>", "text/xml");
    });
    http.start();

    ServerInterface server("127.0.0.1", http.port());
    server.setSessionID("S3SSION");
    ConvertFile file;
    file.setDownloadURL(http.url("/convert/Home%20Movie%20%231%3F.mp4"));
    server.deleteConvertFile(file);

    ConvertFile nowhere; // no address: nothing to name on the server
    server.deleteConvertFile(nowhere);

    std::lock_guard guard(lock);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "/video/convertdelete//convert/Home Movie #1?.mp4");
    EXPECT_EQ(seen[0].second, "SessionID=S3SSION;");
}

TEST(ConvertManager, AForcedUpdateIsAnnouncedOnTheMainThread) {
    ConvertManager::resetForTesting();
    int updates = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        &updates, kConvertManagerUpdated, nullptr, [&](const fnd::Notification& note) {
            EXPECT_TRUE(fnd::Thread::isMainThread());
            EXPECT_EQ(note.object, &ConvertManager::sharedInstance());
            ++updates;
        });
    ConvertManager::sharedInstance().forceUpdate();
    testsupport::turnMainLoopUntil([&] { return updates == 1; });
    ConvertManager::resetForTesting();
    EXPECT_FALSE(ConvertManager::sharedInstance().updateInProgress());
    fnd::NotificationCenter::defaultCenter().removeObserver(&updates);
}
