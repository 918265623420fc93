#pragma once
// The download queue as the vault runs it: the shared queue with two of its callbacks replaced so
// that a transfer's progress lands in its job and a finished download becomes a vault item.
//
// - Progress: the job takes the download's fraction done and, for a job (ConvertFile), the time
//   since the download started and the byte counts; then the queue's own progress notification.
// - End: a completed download whose job name has a video or photo extension is moved into the
//   job's destination folder as a Video or Picture under that name (reduced to one plain file
//   name), and the account's file system hears of the change; a file of any other kind stays
//   where it landed. The folder is purged and "kPurgeSubItemsNotification" (object none, the
//   folder's path under "kPurgeSubItemsNotificationPathDictKey") tells the lists. A failed or
//   cancelled transfer removes the job's local file; a failure, or an import the store refused,
//   shows "Download failed". Then the queue moves on as its own callback does.
// - A converted video downloaded from the streaming server is deleted there half a second later
//   when the account asks for it (deleteFromServer). Only jobs from the server's conversion list
//   (they carry the client identifier) are ever deleted there; downloads from elsewhere never.
//
// install() makes this the class of the shared queue; the application does it at launch, before
// the queue is first used. Main thread only, like the queue.

#include "External/Pellomar/PellomarData/DownloadManager.h"

#include <memory>
#include <optional>
#include <string>

class ConvertFile;

class QNDownloadManager : public DownloadManager {
    FND_OBJECT()
public:
    // Seconds after a finished conversion's import before it is deleted on the server.
    static constexpr double kServerDeleteDelay = 0.5;
    static constexpr const char* kDownloadFailedMessage = "Download failed";

    // From the next sharedInstance() on, the shared queue is a QNDownloadManager and the saved
    // queue may hold the vault's jobs.
    static void install();

    explicit QNDownloadManager(Private p) : DownloadManager(p) {}

    void downloadUpdated(const std::shared_ptr<Download>& download) override;
    void downloadFinished(const std::shared_ptr<Download>& download) override;

    // Asks the connected streaming server to delete the job's converted file, then has the
    // conversion list refreshed at once.
    void deleteFromServer(const std::shared_ptr<ConvertFile>& job);

    // A job's name as a file name of one plain component: the last path component, without
    // leading dots (a hidden file would never be listed), NULs or an overlong stem; none when
    // nothing usable is left.
    static std::optional<std::string> importFileName(const std::string& name);

private:
    // Imports the completed download of a vault job; false when the store refused it, with
    // `refusal` set when the user is to hear why (a video no player opens).
    bool importFinishedDownload(const std::shared_ptr<ConvertFile>& job, std::string& refusal);
    bool autoDeleteEnabled() const;
};
