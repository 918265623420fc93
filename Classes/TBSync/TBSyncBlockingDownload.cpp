#include "Classes/TBSync/TBSyncBlockingDownload.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"

namespace {
constexpr const char* kDownloadLog = "TBSyncBlockingDownload";
}

std::shared_ptr<TBSyncBlockingDownload> TBSyncBlockingDownload::make(const std::string& url,
                                                                     const std::string& targetPath,
                                                                     const std::string& partialPath) {
    return std::make_shared<TBSyncBlockingDownload>(Private{}, url, targetPath, partialPath);
}

TBSyncBlockingDownload::TBSyncBlockingDownload(Private, const std::string& url, const std::string& targetPath,
                                               const std::string& partialPath)
    : download_(std::make_shared<Download>()) {
    download_->setURL(url);
    download_->setTargetFilePath(targetPath);
    download_->setDescription(url);
    // A download writes into the temporary file it is given when that file exists (empty: from
    // the first byte).
    if (!partialPath.empty() && fnd::FileManager::writeData(partialPath, std::string_view(), false))
        download_->setTempFilePath(partialPath);
}

bool TBSyncBlockingDownload::downloadWithProgressBlock(std::function<void(float)> progress) {
    if (fnd::RunLoop::isMainThread()) {
        FND_LOG_ERROR(kDownloadLog, "a blocking download on the main thread would never end");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        downloadBlock_ = std::move(progress);
        isDownloading_ = true;
    }
    auto self = shared_from_this();
    fnd::performOnMainThreadAndWait([self] {
        self->download_->setDelegate(self);
        self->download_->start();
    });
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return !isDownloading_; });
    FND_LOG_DEBUG(kDownloadLog, "Out the other end");
    return download_->status() == Download::Completed;
}

void TBSyncBlockingDownload::downloadStarted(const std::shared_ptr<Download>&) {
    FND_LOG_DEBUG(kDownloadLog, "downloadStarted");
}

void TBSyncBlockingDownload::downloadUpdated(const std::shared_ptr<Download>& download) {
    FND_LOG_DEBUG(kDownloadLog, "download.percentDone %f\n", double(download->percentDone()));
    std::function<void(float)> block;
    {
        std::lock_guard lock(mutex_);
        block = downloadBlock_;
    }
    if (block) block(download->percentDone());
}

// Comes once a transfer ends, finished or not; a download handed back for a later retry has
// given up as far as this caller is concerned.
void TBSyncBlockingDownload::downloadFinished(const std::shared_ptr<Download>&) {
    FND_LOG_DEBUG(kDownloadLog, "downloadFinished");
    {
        std::lock_guard lock(mutex_);
        isDownloading_ = false;
    }
    condition_.notify_all();
}
