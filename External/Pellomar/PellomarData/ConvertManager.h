#pragma once
// The streaming client's view of the server's conversion queue, one per process. While streaming
// is on it asks the connected server for this client's conversion jobs every
// "conversionCheckInterval" seconds (a remote application property; 10 s when it is absent or not
// above 0), splits them into jobs still waiting or converting and finished jobs not yet queued for
// download, and keeps the counts the badges show. It also sends new conversion requests.
//
// Threads: start, stop and convertFile on the main thread. A poll asks the server on a thread of
// its own, one at a time, then installs the lists on the main thread (where the download queue it
// consults lives) and announces them there. Lists and counts are guarded, so any thread may read
// them; readers usually do when kConvertManagerUpdated arrives.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace fnd {
class Timer;
}

// Posted on the main thread after every poll, and on the requesting thread when a file is sent for
// conversion; object: the manager.
inline constexpr const char* kConvertManagerUpdated = "kConvertManagerUpdated";
// Posted on the requesting thread when a file was sent for conversion; object: the manager.
inline constexpr const char* kConvertManagerFileAddedForConversion = "kConvertManagerFileAddedForConversion";

class ConvertFile;
class File;

class ConvertManager {
public:
    using ConvertList = std::vector<std::shared_ptr<ConvertFile>>;
    static constexpr double kDefaultCheckInterval = 10;

    static ConvertManager& sharedInstance();
    // Stops polling, waits for polls and conversion requests still running, and forgets the lists
    // and counts.
    static void resetForTesting();

    // Starts a poll on a new thread unless one is running; a tick that finds one running is
    // counted as skipped.
    void forceUpdate() { updateTick(); }
    void updateTick();

    // Polls at once and then every interval; starting twice is one start.
    void startUpdating();
    // Stops polling and works the lists out once more from the last job list (the download queue
    // may have taken jobs meanwhile).
    void stopUpdating();
    // The polling timer runs.
    bool isUpdating() const;

    // Counts one more pending job at once and announces it (both notifications, on this thread),
    // then asks the server on a thread of its own; the next poll shows the job.
    void convertFile(const std::shared_ptr<File>& file);

    // The jobs of this client (and of every client) as the last poll listed them, in server order.
    ConvertList convertList() const;
    // Jobs of the list that are not finished.
    ConvertList pendingList() const;
    // Finished jobs not in the download queue, each once.
    ConvertList readyList() const;
    // Waiting or converting jobs to show: one higher per request the server has not listed yet.
    std::int32_t pendingCount() const;
    std::int32_t readyCount() const;
    bool expectingPending() const;
    // Installs a job list as a poll would, on the calling (main) thread, and announces it; a
    // request not listed by it still counts as pending.
    void setConvertList(ConvertList list);

    bool updateInProgress() const;
    std::int32_t updateTickSkippedCount() const;
    // The interval of the polling timer (0 while none runs).
    double checkInterval() const;

    ConvertManager(const ConvertManager&) = delete;
    ConvertManager& operator=(const ConvertManager&) = delete;

private:
    ConvertManager() = default;
    // The poll (on its own thread).
    void update();
    // Works the lists and counts out from convertList_ (main thread: it reads the download queue).
    void updateLists();
    void didUpdate();
    void queueFileForConvert(const std::shared_ptr<File>& file);

    mutable std::mutex lock_; // guards everything below
    std::condition_variable idle_;
    std::shared_ptr<fnd::Timer> updateTimer_;
    ConvertList convertList_;
    ConvertList pendingList_;
    ConvertList readyList_;
    bool updatingTimerActive_ = false;
    bool updateInProgress_ = false;
    bool expectingPending_ = false;
    std::int32_t pendingCount_ = 0;
    std::int32_t updateTickSkippedCount_ = 0;
    int requestsRunning_ = 0;
    std::uint64_t requestsMade_ = 0;
    // convertList_ came from a poll that began after every request so far was sent.
    bool listAnswersRequests_ = false;
};
