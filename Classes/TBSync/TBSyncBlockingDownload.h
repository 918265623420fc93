#pragma once
// A file's content fetched into a path while the calling thread waits: the transfer is a Download
// (with its own retries) started on the main thread, whose run loop carries it; the caller sleeps
// on a condition until the download's end report.
//
// Threads: downloadWithProgressBlock() must be called off the main thread, which has to keep
// running its loop; called on the main thread it answers false at once, as waiting there could
// never end. The progress callable runs on the main thread. One transfer per object.

#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadDelegate.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TBSyncBlockingDownload : public DownloadDelegate, public std::enable_shared_from_this<TBSyncBlockingDownload> {
public:
    // With `partialPath`, the bytes gather there until complete instead of in the caches folder.
    static std::shared_ptr<TBSyncBlockingDownload> make(const std::string& url, const std::string& targetPath,
                                                        const std::string& partialPath = {});

    // True when the transfer finished and the file is at the target path.
    bool downloadWithProgressBlock(std::function<void(float percentDone)> progress);

    const std::shared_ptr<Download>& download() const { return download_; }

    // DownloadDelegate
    void downloadStarted(const std::shared_ptr<Download>&) override;
    void downloadUpdated(const std::shared_ptr<Download>& download) override;
    void downloadFinished(const std::shared_ptr<Download>& download) override;
    void downloadSaveState(const std::shared_ptr<Download>&) override {}

    struct Private {};
    TBSyncBlockingDownload(Private, const std::string& url, const std::string& targetPath,
                           const std::string& partialPath);

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::shared_ptr<Download> download_;
    bool isDownloading_ = false; // guarded by mutex_
    std::function<void(float)> downloadBlock_;
};
