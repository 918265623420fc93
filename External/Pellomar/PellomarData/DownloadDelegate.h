#pragma once
// What a Download tells the one who runs it (the download queue). Every operation is required:
// a download calls them without asking.

#include <memory>

class Download;

class DownloadDelegate {
public:
    virtual ~DownloadDelegate() = default;

    // On the main thread; the download waits for the call to return.
    virtual void downloadStarted(const std::shared_ptr<Download>& download) = 0;
    // Progress, at most about once a second plus the first report and the one at 100 %. On the main
    // thread; the download waits.
    virtual void downloadUpdated(const std::shared_ptr<Download>& download) = 0;
    // The download left the running state (completed, cancelled, failed, or handed back to
    // waiting). On the main thread; the download waits.
    virtual void downloadFinished(const std::shared_ptr<Download>& download) = 0;
    // Something worth keeping across a restart changed. On the calling thread.
    virtual void downloadSaveState(const std::shared_ptr<Download>& download) = 0;
};
