#pragma once
// The process-wide download queue: one download runs at a time, in the order queued. The queue is
// saved in the user defaults after every change and read back at launch, so an interrupted
// download resumes from its temporary file. It follows the network (nothing starts without a
// connection; the saved queue is read again when the connection returns), keeps the screen awake
// and the application running in the background while it has work, and announces every step.
//
// Main thread only, as every download's delegate calls arrive there.

#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/URL.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {
class Reachability;
}

// Object: the download concerned.
inline constexpr const char* kDownloadManagerQueuedNotification = "kDownloadManagerQueuedNotification";
inline constexpr const char* kDownloadManagerStartedNotification = "kDownloadManagerStartedNotification";
inline constexpr const char* kDownloadManagerUpdatedNotification = "kDownloadManagerUpdatedNotification";
// A download left the running state; also posted, with the last download that left the queue (or
// none), when the queue empties while the application is in the background.
inline constexpr const char* kDownloadManagerFinishedNotification = "kDownloadManagerFinishedNotification";

class DownloadManager : public fnd::Object, public DownloadDelegate {
    FND_OBJECT()
public:
    using DownloadList = std::vector<std::shared_ptr<Download>>;

    // The user-defaults key of the saved queue.
    static constexpr const char* kSaveStateKey = "DownloadManagerSaveState";

    // Made on first use, exactly once; reads the saved queue and starts following the network.
    static DownloadManager& sharedInstance();
    // Ends the queue as the application does when it ends: the running download is stopped and its
    // writer waited for, however long that takes (its temporary file stays for the next launch to
    // resume), and no download starts any more. Nothing when no queue was made. Main thread.
    static void stop();
    // stop(), and the queue is let go; the next sharedInstance() reads the saved state again.
    static void resetForTesting();
    // The vault replaces the progress and finishing callbacks with its own (which do its work and
    // end with the queue's own steps) by making the queue a subclass of its: it installs the
    // factory here before the first sharedInstance(). Kept for the process.
    using Factory = std::function<std::shared_ptr<DownloadManager>()>;
    static void setSharedInstanceFactory(Factory factory);

    // Classes a saved queue may rebuild besides Download: the jobs downloads carry and whatever
    // those hold. Any thread; names are added once and kept for the process.
    static void allowArchivedClasses(const std::vector<std::string>& classNames);
    static fnd::Coder::ClassList archivedClasses();

    // The running download is the first.
    const DownloadList& pendingDownloads() const { return pendingDownloads_; }
    // Downloads that left the queue since it was last empty.
    const DownloadList& completedDownloads() const { return completedDownloads_; }

    void queueDownload(const std::shared_ptr<Download>& download);
    // Cancels the first queued download whose job is `object` (the same object); true when found.
    bool cancelDownloadForObject(const std::shared_ptr<fnd::Object>& object);
    // Moves finished downloads out of the queue and starts the next one.
    void checkNextDownload();
    std::shared_ptr<Download> activeDownload() const;
    std::shared_ptr<Download> downloadForURL(const fnd::URL& url) const;
    std::shared_ptr<Download> downloadForTargetFilePath(std::string_view path) const;

    void saveState();
    void loadState();
    void reachabilityChanged();
    // Deletes every temporary download file in the caches folder (maintenance; nothing calls it).
    void cleanup();
    void setup() {}

    // DownloadDelegate: each posts its notification; a finished download also moves the queue on.
    void downloadStarted(const std::shared_ptr<Download>& download) override;
    void downloadUpdated(const std::shared_ptr<Download>& download) override;
    void downloadFinished(const std::shared_ptr<Download>& download) override;
    void downloadSaveState(const std::shared_ptr<Download>& download) override;

    struct Private {};
    explicit DownloadManager(Private) {}
    ~DownloadManager() override;

private:
    void init();
    void shutDown();
    void holdIdleTimer(bool hold);
    bool isReachable() const;

    DownloadList pendingDownloads_;
    DownloadList completedDownloads_;
    unsigned long backgroundTaskID_ = 0;
    std::shared_ptr<fnd::Reachability> reachability_;
    // Whether this queue holds one of the idle timer's holds, so it never gives back another's.
    bool holdsIdleTimer_ = false;
    bool stopped_ = false; // shutDown() ran: no download starts
};
