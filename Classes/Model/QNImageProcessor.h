#pragma once
// The process-wide, persistent, prioritised queue of thumbnail and preview jobs. Screens and
// importers ask for work; background workers, one per core, take the jobs from the front and run
// the item's own making or fetching operation. The queue is saved to ".processingQueue" in the
// library folder (never the file-sharing folder: it names the vault's files), so jobs survive the
// end of the process, and each worker runs inside a background task.
//
// Placement: priority 0 (the user waits) goes to the very front; priority 1 (soon) goes ahead of
// the older priority-1 jobs but never ahead of a job the user waits for; priority 2 (background)
// waits at the end. A job is kept once per item object and operation.
//
// Workers: a free worker takes the first job whose item no other worker is busy with, so the jobs
// start in queue order, the user's next job starts as soon as any worker is free, and the jobs of
// one item never run at the same time (its preview and thumbnail share its files and metadata).
//
// Threads: requests come from any thread. One lock guards the list, the jobs being run and the
// worker count; it is never held while a job runs. The throttled save and the preview notice run
// on the main run loop.

#include "Classes/Model/QNImageProcessingInfo.h"

#include "Platform/UIKit/Application.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class MediaFile;
namespace fnd {
class DispatchQueue;
}

class QNImageProcessor : public std::enable_shared_from_this<QNImageProcessor> {
public:
    using InfoPtr = std::shared_ptr<QNImageProcessingInfo>;
    static constexpr const char* kDidProcessPreviewImageNotification =
        "kQNImageProcessorDidProcessPreviewImageNotification";
    static constexpr const char* kQueueFileName = ".processingQueue";
    // The queue file is written at most this often while jobs come and go.
    static constexpr double kSaveInterval = 10.0;

    static QNImageProcessor& defaultProcessor();
    // A new instance reading the saved queue afresh; the old one stops after its current jobs and
    // never runs another. `workerQueue` replaces the background queue the workers run on, and
    // `workers` (when above 0) the number of workers.
    static void resetForTesting(std::shared_ptr<fnd::DispatchQueue> workerQueue = nullptr, int workers = 0);
    // Stops the queue, as the application does when it ends: no job starts any more, the jobs under
    // way finish and their workers are waited for (however long they take), and the instance is
    // let go without saving again. Nothing it started runs or writes afterwards, so the folders it
    // wrote into may go away; jobs still queued are left for good (a video's may never be done).
    // The next defaultProcessor() makes a new instance reading the saved jobs. Answers whether
    // there was an instance to stop; calling it again does nothing more. Not from one of its jobs.
    static bool stop();

    // Queues the job or moves it up; nothing when it is not needed (see shouldBeInQueueForFile).
    void addOperation(std::int32_t operation, const std::shared_ptr<MediaFile>& file, std::int32_t priority);
    // Starts workers when jobs wait.
    void applicationBecameActive();

    // Whether a new request needs an entry: not while the very job runs, and a thumbnail not while
    // a preview of the item waits at the same priority (that preview makes the thumbnail too).
    bool shouldBeInQueueForFile(const MediaFile& file, std::int32_t operation, std::int32_t priority);
    // Position of the first queued job with the operation for this very item; -1 when none.
    int indexForFile(const MediaFile& file, std::int32_t operation);
    // A job with the operation for this very item is queued or running.
    bool hasJobForFile(const MediaFile& file, std::int32_t operation);
    // Workers that may run at once: one per core.
    int maximumWorkers() const { return maximumWorkers_; }

    // The pending jobs, front first; none until the saved queue has been read (requests made
    // before then are kept, and the saved jobs merged with them).
    std::optional<std::vector<InfoPtr>> processingQueue() const;
    // Some worker has been started and has not finished.
    bool isRunning() const;
    // Throttled write of the queue file, and the immediate one.
    void saveQueue();
    void saveQueueNow();
    // The queue file, and where older versions kept it.
    static std::string queueFilePath();
    static std::string legacyQueueFilePath();

    QNImageProcessor(const QNImageProcessor&) = delete;
    QNImageProcessor& operator=(const QNImageProcessor&) = delete;
    ~QNImageProcessor();

private:
    QNImageProcessor(std::shared_ptr<fnd::DispatchQueue> workerQueue, int workers);
    static std::shared_ptr<QNImageProcessor> make(std::shared_ptr<fnd::DispatchQueue> workerQueue,
                                                  int workers);
    void loadSavedQueue();
    static bool sameJob(const QNImageProcessingInfo& a, const QNImageProcessingInfo& b);
    // Under the lock: the saved jobs joined to the requests made before they were read.
    void mergeSavedJobsLocked(std::vector<InfoPtr> saved);
    // Under the lock.
    int indexLocked(const MediaFile& file, std::int32_t operation) const;
    bool isRunningLocked(const MediaFile& file, std::int32_t operation) const;
    // The first queued job whose item no worker is busy with, taken out of the list; null when none.
    InfoPtr takeNextJobLocked();
    void putInfoToFront(const InfoPtr& info);
    void putInfoUnderUserPriorities(const InfoPtr& info);
    void putInfoAtEnd(const InfoPtr& info);
    void checkIsRunning();
    void runWorker();
    // Runs jobs until none is left to take; answers whether it ended on a stop request.
    bool performProcessing();
    static void processInfo(const QNImageProcessingInfo& info);
    void retire();

    std::atomic<bool> isRunning_{false};
    std::atomic<bool> shouldStopRunning_{false};
    // Exists from the start; none once retired.
    std::optional<std::vector<InfoPtr>> processingQueue_;
    bool savedQueueRead_ = false; // under processingLock_
    mutable std::mutex processingLock_;
    // The jobs being run, one per busy worker.
    std::vector<InfoPtr> currentProcessInfos_;
    ui::BackgroundTaskIdentifier backgroundTaskID_ = ui::BackgroundTaskInvalid;
    double lastQueueSave_ = 0;
    // Saves copy the list under processingLock_ and write it under queueWriteLock_; the copies are
    // numbered so that an older one never replaces a newer one on disk.
    std::mutex queueWriteLock_;
    std::uint64_t queueCopies_ = 0;      // under processingLock_
    std::uint64_t queueCopyWritten_ = 0; // under queueWriteLock_
    std::shared_ptr<fnd::DispatchQueue> workerQueue_;
    int maximumWorkers_ = 1;
    // Set when a newer instance replaced this one: it runs nothing more and saves nothing.
    std::atomic<bool> retired_{false};
    std::condition_variable workerIdle_;
    int workers_ = 0;       // started and not finished; under processingLock_
    int workersInside_ = 0; // running jobs now or about to; under processingLock_
};
