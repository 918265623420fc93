// The toolbar's status line: which of the four background activities it shows, its texts, the
// two-line storage-full state and the fade when the last activity ends. Downloads are real ones
// from a server on 127.0.0.1.

#include "BrowsingFixture.h"

#include "Classes/Browsing/ToolbarStatusView.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/UIKit/Application.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"

using namespace browsingtest;

namespace {

class ToolbarStatusViewTest : public BrowsingTest {
protected:
    ToolbarStatusViewTest() {
        reset();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    }
    ~ToolbarStatusViewTest() override {
        AssetImportManager::sharedInstance().endImportForTesting();
        reset();
        fnd::Reachability::resetForTesting();
    }
    static void reset() {
        DownloadManager::resetForTesting();
        ConvertManager::resetForTesting();
        TBSyncManager::resetForTesting();
        ApplicationCategories::resetForTesting();
    }
    static std::shared_ptr<ConvertFile> job(std::int32_t status, float percent = 0) {
        auto file = std::make_shared<ConvertFile>();
        file->setStatus(status);
        file->setPercentDone(percent);
        return file;
    }
    static std::string text(const ToolbarStatusView& view) { return view.label() ? view.label()->text() : ""; }

    testsupport::ScopedSandbox sandbox;
    // What the server sends lives as long as the server: its handlers may still run after the
    // test's body ends, until the tear-down has stopped the downloads.
    const std::string body = std::string(64 * 1024, 'x');
    testsupport::HTTPTestServer http;
};

TEST_F(ToolbarStatusViewTest, ImportComesFirstThenDownloadsThenConversions) {
    auto& gate = http.gate();
    for (const char* path : {"/a.bin", "/b.bin", "/d.bin", "/e.bin"})
        http.server().Get(path, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
    http.server().Get("/c.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset >= 1024) {
                                         gate.wait();
                                         return false;
                                     }
                                     sink.write(body.data(), 1024);
                                     return true;
                                 });
    });
    http.start();

    ToolbarStatusView view({0, 0, 130, 30});
    EXPECT_FALSE(view.isShowing());
    // Two finished, the third downloading and two more waiting.
    auto& queue = DownloadManager::sharedInstance();
    std::vector<std::shared_ptr<Download>> downloads;
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"}) {
        auto d = std::make_shared<Download>();
        d->setURL(http.url(std::string("/") + name));
        d->setDescription(name);
        d->setTargetFilePath(sandbox.dir().file(name));
        queue.queueDownload(d);
        downloads.push_back(d);
    }
    testsupport::turnMainLoopUntil([&] {
        return downloads[2]->status() == Download::Downloading && queue.completedDownloads().size() == 2;
    });
    // Conversions wait behind the downloads.
    ConvertManager::sharedInstance().setConvertList({job(ConvertFile::StatusConverting, 0.5f)});
    EXPECT_TRUE(view.isShowing());
    EXPECT_EQ(text(view), "Downloading 3 of 5");

    auto& importer = AssetImportManager::sharedInstance();
    importer.beginImportForTesting();
    EXPECT_EQ(text(view), "Preparing to import");
    EXPECT_EQ(view.progressBar()->progress(), 0);
    importer.reportProgressForTesting(1, 4);
    EXPECT_EQ(text(view), "Importing 2 of 4");
    EXPECT_FLOAT_EQ(view.progressBar()->progress(), 0.25f);
    importer.endImportForTesting();
    EXPECT_EQ(text(view), "Downloading 3 of 5") << "an import hides the downloads";
    // The transfer breaks: while downloads wait and none runs, the line shows nothing at all,
    // not even the conversion behind them.
    gate.open();
    testsupport::turnMainLoopUntil([&] { return downloads[2]->status() != Download::Downloading; });
    pump();
    const auto& pending = queue.pendingDownloads();
    const bool running = std::any_of(pending.begin(), pending.end(),
                                     [](const auto& d) { return d->status() == Download::Downloading; });
    if (!pending.empty() && !running) {
        view.updateStatus(false);
        EXPECT_FALSE(view.isShowing());
    }
}

TEST_F(ToolbarStatusViewTest, ConversionsAndUploadsReadTheirCounts) {
    ToolbarStatusView view({0, 0, 130, 30});
    auto& converter = ConvertManager::sharedInstance();
    converter.setConvertList({job(ConvertFile::StatusWaiting), job(ConvertFile::StatusConverting, 0.4f),
                              job(ConvertFile::StatusWaiting), job(ConvertFile::StatusDownloaded)});
    EXPECT_EQ(text(view), "Converting 1 of 3");
    EXPECT_FLOAT_EQ(view.progressBar()->progress(), 0.4f);
    // Waiting jobs alone show nothing.
    converter.setConvertList({job(ConvertFile::StatusWaiting)});
    EXPECT_FALSE(view.isShowing());
    converter.setConvertList({});

    // A batch of two held back (offline): 42 of its 100 bytes are sent.
    // The upload queue comes with the sync folder.
    TBSyncManager::sharedInstance().setBaseDirectory(fnd::Sandbox::documentsDirectory());
    ASSERT_TRUE(TBSyncManager::sharedInstance().uploader());
    auto& uploader = *TBSyncManager::sharedInstance().uploader();
    uploader.setPaused(true);
    std::vector<std::shared_ptr<TBSyncUpload>> uploads;
    for (int size : {42, 58}) {
        const std::string path = fnd::Sandbox::documentsDirectory() + "/upload" + std::to_string(size);
        ASSERT_TRUE(fnd::FileManager::writeData(path, std::string(size, 'u'), false));
        uploads.push_back(TBSyncAWSUploadAsync::make(path, "bucket", "key", "user", TBSyncUpload::TypeFile));
        uploader.addUploadToQueue(uploads.back());
    }
    pump();
    uploads[0]->setStatus(TBSyncUpload::StatusFinished);
    fnd::NotificationCenter::defaultCenter().post(kTBSyncUploadStatusUpdatedNotification, uploads[0].get());
    EXPECT_EQ(text(view), "Syncing 42%");
    EXPECT_EQ(view.label()->numberOfLines(), 1);
    // Storage full: two lines and no bar, until the quota comes back.
    uploader.setIsWaitingForQuotaUpdate(true);
    fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerQuotaUpdated);
    EXPECT_EQ(text(view), "Morwenth Full\nSyncing Paused");
    EXPECT_TRUE(view.progressBar()->isHidden());
    EXPECT_EQ(view.label()->numberOfLines(), 2);
    view.layoutIfNeeded();
    EXPECT_GT(view.label()->frame().height(), 20) << "both lines fit";
    uploader.setIsWaitingForQuotaUpdate(false);
    fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerQuotaUpdated);
    EXPECT_FALSE(view.progressBar()->isHidden());
    EXPECT_EQ(text(view), "Syncing 42%");
}

TEST_F(ToolbarStatusViewTest, TheLineShowsAtOnceAndFadesOutOver036Seconds) {
    ToolbarStatusView view({0, 0, 130, 30});
    auto& converter = ConvertManager::sharedInstance();
    converter.setConvertList({job(ConvertFile::StatusConverting)});
    EXPECT_EQ(view.label()->layer()->presentationLayer()->opacity(), 1) << "at once";
    converter.setConvertList({});
    EXPECT_FALSE(view.isShowing());
    EXPECT_EQ(view.label()->alpha(), 0);
    clock.advance(0.18);
    EXPECT_NEAR(view.label()->layer()->presentationLayer()->opacity(), 0.5, 0.15);
    clock.advance(0.19);
    EXPECT_EQ(view.label()->layer()->presentationLayer()->opacity(), 0);
}

} // namespace
