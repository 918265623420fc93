#include "Classes/Model/QNImageProcessor.h"

#include "Classes/Model/MediaFile.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <thread>

namespace {

std::mutex instanceLock;
std::shared_ptr<QNImageProcessor> instance;
// Stopped processors (and those tests replace) stay allocated, retired: `defaultProcessor()` hands
// out plain references, and a thread may still hold one when the processor is stopped.
std::vector<std::shared_ptr<QNImageProcessor>> retiredInstances;

const fnd::Coder::ClassList& allowedClasses() {
    static const fnd::Coder::ClassList list = {"QNImageProcessingInfo", "FileStore", "CloudFileStore",
                                               "TBSyncFileStore"};
    return list;
}

std::vector<QNImageProcessor::InfoPtr> jobsOf(const std::optional<fnd::ArchiveValue>& root) {
    std::vector<QNImageProcessor::InfoPtr> jobs;
    if (!root) return jobs;
    if (const auto* array = root->array()) {
        for (const auto& element : *array)
            if (auto job = element.objectAs<QNImageProcessingInfo>()) jobs.push_back(std::move(job));
    }
    return jobs;
}

} // namespace

// --- The instance --------------------------------------------------------------------------------------

QNImageProcessor& QNImageProcessor::defaultProcessor() {
    std::lock_guard guard(instanceLock);
    if (!instance) instance = make(nullptr, 0);
    return *instance;
}

void QNImageProcessor::resetForTesting(std::shared_ptr<fnd::DispatchQueue> workerQueue, int workers) {
    std::shared_ptr<QNImageProcessor> old;
    {
        std::lock_guard guard(instanceLock);
        old = std::move(instance);
        instance = make(std::move(workerQueue), workers);
        if (old) retiredInstances.push_back(old);
    }
    if (old) old->retire();
}

bool QNImageProcessor::stop() {
    std::shared_ptr<QNImageProcessor> old;
    {
        std::lock_guard guard(instanceLock);
        old = std::move(instance);
        if (old) retiredInstances.push_back(old);
    }
    if (old) old->retire();
    return old != nullptr;
}

std::shared_ptr<QNImageProcessor> QNImageProcessor::make(std::shared_ptr<fnd::DispatchQueue> workerQueue,
                                                         int workers) {
    std::shared_ptr<QNImageProcessor> processor(new QNImageProcessor(std::move(workerQueue), workers));
    processor->loadSavedQueue();
    return processor;
}

QNImageProcessor::QNImageProcessor(std::shared_ptr<fnd::DispatchQueue> workerQueue, int workers)
    : processingQueue_(std::vector<InfoPtr>()), lastQueueSave_(fnd::Clock::now()), workerQueue_(std::move(workerQueue)) {
    if (!workerQueue_) workerQueue_ = fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background);
    // Each picture is independent of the others, and making one is mostly decoding: one worker
    // per core keeps every core busy without making the jobs wait on each other.
    maximumWorkers_ = workers > 0 ? workers : std::max(1, int(std::thread::hardware_concurrency()));
}

QNImageProcessor::~QNImageProcessor() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void QNImageProcessor::retire() {
    retired_ = true;
    shouldStopRunning_ = true;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    // A write under way ends before the instance that replaces this one writes its own queue.
    { std::lock_guard writing(queueWriteLock_); }
    // Jobs in progress finish first; a worker not yet started will find the processor retired.
    std::unique_lock guard(processingLock_);
    workerIdle_.wait(guard, [&] { return workersInside_ == 0; });
    // Nothing runs here any more, so the files it was asked about are let go.
    processingQueue_.reset();
}

void QNImageProcessor::loadSavedQueue() {
    std::weak_ptr<QNImageProcessor> weak = weak_from_this();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([weak] {
        auto self = weak.lock();
        if (!self || self->retired_) return;
        bool fromLegacy = false;
        auto root = fnd::Coder::unarchiveFile(queueFilePath(), allowedClasses());
        if (!root && fnd::FileManager::fileExists(legacyQueueFilePath())) {
            // Older versions kept the queue in the file-sharing folder, in sight of any computer
            // the device is connected to; take the jobs over once and remove it.
            root = fnd::Coder::unarchiveFile(legacyQueueFilePath(), allowedClasses());
            fromLegacy = true;
        }
        auto jobs = jobsOf(root);
        if (fromLegacy && fnd::Coder::archiveRootObject(fnd::ArchiveValue(jobs), queueFilePath()))
            fnd::FileManager::removeItem(legacyQueueFilePath());
        bool askedMeanwhile;
        {
            std::lock_guard guard(self->processingLock_);
            if (self->savedQueueRead_ || !self->processingQueue_) return;
            askedMeanwhile = !self->processingQueue_->empty();
            self->mergeSavedJobsLocked(std::move(jobs));
            self->savedQueueRead_ = true;
        }
        // Writes waited for the saved list; the merged one goes to the file now.
        if (askedMeanwhile) self->saveQueueNow();
        fnd::performOnMainThread([weak] {
            if (auto processor = weak.lock()) {
                std::lock_guard guard(processor->processingLock_);
                processor->checkIsRunning();
            }
        });
    });
}

// Whether two jobs make the same thing for the same file: the saved jobs hold items of their own,
// read back from the file, so the item objects differ from those asked about since the start.
bool QNImageProcessor::sameJob(const QNImageProcessingInfo& a, const QNImageProcessingInfo& b) {
    if (a.operation() != b.operation()) return false;
    if (a.file() == b.file()) return true;
    if (!a.file() || !b.file() || a.file()->relativePath() != b.file()->relativePath()) return false;
    const auto& storeA = a.file()->fileStore();
    const auto& storeB = b.file()->fileStore();
    return storeA == storeB || (storeA && storeB && storeA->isEqualToFileStore(storeB.get()));
}

void QNImageProcessor::mergeSavedJobsLocked(std::vector<InfoPtr> saved) {
    // Requests arrive from the moment the account opens, which in the launch order is before the
    // saved list is read. They keep their places as if the list had been there: those the user
    // waits for, or wants soon, ahead of the saved jobs; background ones behind them. A saved job
    // asked for again, or being made now, is not queued twice.
    std::vector<InfoPtr> early = std::move(*processingQueue_);
    std::vector<InfoPtr> merged;
    merged.reserve(std::max<std::size_t>(10, early.size() + saved.size()));
    for (const auto& job : early)
        if (job->priority() != QNImageProcessingInfo::PriorityBackground) merged.push_back(job);
    auto known = [&](const InfoPtr& job) {
        auto same = [&](const InfoPtr& other) { return sameJob(*job, *other); };
        return std::any_of(early.begin(), early.end(), same) ||
               std::any_of(currentProcessInfos_.begin(), currentProcessInfos_.end(), same) ||
               std::any_of(merged.begin(), merged.end(), same);
    };
    for (auto& job : saved)
        if (!known(job)) merged.push_back(std::move(job));
    for (const auto& job : early)
        if (job->priority() == QNImageProcessingInfo::PriorityBackground) merged.push_back(job);
    processingQueue_ = std::move(merged);
}

std::string QNImageProcessor::queueFilePath() {
    return ApplicationCategories::libraryDirectory() + "/" + kQueueFileName;
}

std::string QNImageProcessor::legacyQueueFilePath() {
    return ApplicationCategories::documentsDirectory() + "/" + kQueueFileName;
}

// --- Requests ------------------------------------------------------------------------------------------

int QNImageProcessor::indexLocked(const MediaFile& file, std::int32_t operation) const {
    if (!processingQueue_) return -1;
    for (std::size_t i = 0; i < processingQueue_->size(); ++i) {
        const auto& job = (*processingQueue_)[i];
        if (job->file().get() == &file && job->operation() == operation) return int(i);
    }
    return -1;
}

int QNImageProcessor::indexForFile(const MediaFile& file, std::int32_t operation) {
    std::lock_guard guard(processingLock_);
    return indexLocked(file, operation);
}

bool QNImageProcessor::isRunningLocked(const MediaFile& file, std::int32_t operation) const {
    return std::any_of(currentProcessInfos_.begin(), currentProcessInfos_.end(), [&](const InfoPtr& job) {
        return job->file().get() == &file && job->operation() == operation;
    });
}

bool QNImageProcessor::hasJobForFile(const MediaFile& file, std::int32_t operation) {
    std::lock_guard guard(processingLock_);
    return isRunningLocked(file, operation) || indexLocked(file, operation) >= 0;
}

bool QNImageProcessor::shouldBeInQueueForFile(const MediaFile& file, std::int32_t operation,
                                              std::int32_t priority) {
    std::lock_guard guard(processingLock_);
    if (isRunningLocked(file, operation)) return false;
    if (operation == QNImageProcessingInfo::OperationThumbnail) {
        const int preview = indexLocked(file, QNImageProcessingInfo::OperationPreview);
        if (preview >= 0) return (*processingQueue_)[preview]->priority() != priority;
    }
    return true;
}

void QNImageProcessor::addOperation(std::int32_t operation, const std::shared_ptr<MediaFile>& file,
                                    std::int32_t priority) {
    if (!file || retired_) return;
    if (!shouldBeInQueueForFile(*file, operation, priority)) return;
    {
        std::lock_guard guard(processingLock_);
        // Only a retired processor has no list.
        if (!processingQueue_) return;
        const int index = indexLocked(*file, operation);
        if (index < 0) {
            auto job = std::make_shared<QNImageProcessingInfo>(file, operation, priority);
            if (priority == QNImageProcessingInfo::PrioritySoon)
                putInfoUnderUserPriorities(job);
            else if (priority == QNImageProcessingInfo::PriorityUserWaiting)
                putInfoToFront(job);
            else
                putInfoAtEnd(job);
        } else {
            // The job keeps its own priority value; only its place changes.
            auto job = (*processingQueue_)[index];
            if (priority == QNImageProcessingInfo::PriorityUserWaiting && index != 0)
                putInfoToFront(job);
            else if (priority == QNImageProcessingInfo::PrioritySoon &&
                     job->priority() != QNImageProcessingInfo::PriorityUserWaiting)
                putInfoUnderUserPriorities(job);
        }
        checkIsRunning();
    }
    saveQueue();
}

void QNImageProcessor::applicationBecameActive() {
    std::lock_guard guard(processingLock_);
    checkIsRunning();
}

void QNImageProcessor::putInfoToFront(const InfoPtr& info) {
    auto& list = *processingQueue_;
    list.erase(std::remove(list.begin(), list.end(), info), list.end());
    list.insert(list.begin(), info);
}

void QNImageProcessor::putInfoAtEnd(const InfoPtr& info) {
    auto& list = *processingQueue_;
    list.erase(std::remove(list.begin(), list.end(), info), list.end());
    list.push_back(info);
}

void QNImageProcessor::putInfoUnderUserPriorities(const InfoPtr& info) {
    auto& list = *processingQueue_;
    list.erase(std::remove(list.begin(), list.end(), info), list.end());
    // Ahead of the older "soon" jobs, but behind every job the user is waiting for: a "soon" job
    // must not overtake those, and the job is queued once.
    std::size_t at = 0;
    bool foundSoon = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->priority() == QNImageProcessingInfo::PrioritySoon) {
            at = i;
            foundSoon = true;
            break;
        }
    }
    if (!foundSoon) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->priority() == QNImageProcessingInfo::PriorityUserWaiting) at = i + 1;
    } else {
        // A user job that was moved to the front keeps its stored priority; never pass one that
        // lies beyond the first "soon" job either.
        for (std::size_t i = at; i < list.size(); ++i)
            if (list[i]->priority() == QNImageProcessingInfo::PriorityUserWaiting) at = i + 1;
    }
    list.insert(list.begin() + std::ptrdiff_t(at), info);
    checkIsRunning();
}

// --- The workers ------------------------------------------------------------------------------------------

void QNImageProcessor::checkIsRunning() {
    if (!processingQueue_ || processingQueue_->empty() || retired_) return;
    // As many workers as there are jobs that can run now, up to one per core; those already
    // started take the new jobs first. The queued jobs of an item being worked on (or of an item
    // counted already) wait for that item's worker, which takes them next.
    std::vector<const MediaFile*> items;
    for (const auto& running : currentProcessInfos_)
        items.push_back(running->file().get());
    std::size_t jobs = currentProcessInfos_.size();
    for (const auto& job : *processingQueue_) {
        const MediaFile* item = job->file().get();
        if (item && std::find(items.begin(), items.end(), item) != items.end()) continue;
        if (item) items.push_back(item);
        ++jobs;
    }
    const int wanted = int(std::min<std::size_t>(std::size_t(maximumWorkers_), jobs));
    std::weak_ptr<QNImageProcessor> weak = weak_from_this();
    for (; workers_ < wanted; ++workers_) {
        isRunning_ = true;
        workerQueue_->async([weak] {
            if (auto self = weak.lock()) self->runWorker();
        });
    }
}

void QNImageProcessor::runWorker() {
    {
        std::lock_guard guard(processingLock_);
        if (retired_) {
            isRunning_ = --workers_ > 0;
            return;
        }
        ++workersInside_;
    }
    // Background time is asked for (and given back) on the main thread, which owns the
    // application object; the expiry tells the workers to stop after their current jobs.
    std::weak_ptr<QNImageProcessor> weak = weak_from_this();
    auto task = std::make_shared<std::atomic<ui::BackgroundTaskIdentifier>>(ui::BackgroundTaskInvalid);
    fnd::performOnMainThread([weak, task] {
        auto& app = ui::Application::sharedApplication();
        *task = app.beginBackgroundTaskWithExpirationHandler([weak, task] {
            if (auto self = weak.lock()) self->shouldStopRunning_ = true;
            ui::Application::sharedApplication().endBackgroundTask(task->exchange(ui::BackgroundTaskInvalid));
        });
    });
    const bool stopped = performProcessing();
    {
        std::lock_guard guard(processingLock_);
        isRunning_ = --workers_ > 0;
        --workersInside_;
        // A job added after this worker found nothing it could take, and before it left,
        // started no worker of its own: it counted this one. So every worker going out starts
        // what can run now, unless it was told to stop; it finds nothing when only jobs of busy
        // items wait, so none is started for those.
        if (!stopped) checkIsRunning();
    }
    workerIdle_.notify_all();
    fnd::performOnMainThread([task] {
        const auto id = task->exchange(ui::BackgroundTaskInvalid);
        if (id != ui::BackgroundTaskInvalid) ui::Application::sharedApplication().endBackgroundTask(id);
    });
}

QNImageProcessor::InfoPtr QNImageProcessor::takeNextJobLocked() {
    if (!processingQueue_) return nullptr;
    auto& list = *processingQueue_;
    for (const auto& job : list) {
        const bool busy = job->file() &&
                          std::any_of(currentProcessInfos_.begin(), currentProcessInfos_.end(),
                                      [&](const InfoPtr& running) { return running->file() == job->file(); });
        if (busy) continue;
        InfoPtr taken = job;
        list.erase(std::remove(list.begin(), list.end(), taken), list.end());
        return taken;
    }
    return nullptr;
}

bool QNImageProcessor::performProcessing() {
    const bool stop = shouldStopRunning_;
    bool stopped = stop;
    std::unique_lock guard(processingLock_);
    if (!stop) {
        while (!retired_) {
            // A worker that finds only jobs of busy items ends: the workers busy with those items
            // take them next.
            auto job = takeNextJobLocked();
            if (!job) break;
            currentProcessInfos_.push_back(job);
            guard.unlock();
            saveQueue();
            processInfo(*job);
            guard.lock();
            currentProcessInfos_.erase(
                std::find(currentProcessInfos_.begin(), currentProcessInfos_.end(), job));
            if (shouldStopRunning_) {
                stopped = true;
                break;
            }
        }
    }
    // The last worker to finish ends the stop and writes the queue as it is left.
    const bool last = workers_ == 1;
    if (last) shouldStopRunning_ = false;
    guard.unlock();
    if (last) saveQueueNow();
    return stopped;
}

void QNImageProcessor::processInfo(const QNImageProcessingInfo& info) {
    const auto& file = info.file();
    if (!file) return;
    switch (info.operation()) {
    case QNImageProcessingInfo::OperationRemotePreview:
        file->createPreviewRemoteImage();
        break;
    case QNImageProcessingInfo::OperationRemoteThumbnail:
        file->createThumbnailRemoteImage();
        break;
    case QNImageProcessingInfo::OperationPreview:
        file->createPreviewImage(nullptr);
        break;
    default:
        file->createThumbnailImage(nullptr);
        break;
    }
    if (info.operation() == QNImageProcessingInfo::OperationPreview ||
        info.operation() == QNImageProcessingInfo::OperationRemotePreview) {
        fnd::performOnMainThread([file] {
            fnd::NotificationCenter::defaultCenter().post(kDidProcessPreviewImageNotification, file.get());
        });
    }
}

std::optional<std::vector<QNImageProcessor::InfoPtr>> QNImageProcessor::processingQueue() const {
    std::lock_guard guard(processingLock_);
    if (!savedQueueRead_) return std::nullopt;
    return processingQueue_;
}

bool QNImageProcessor::isRunning() const {
    return isRunning_;
}

// --- Saving ------------------------------------------------------------------------------------------------

void QNImageProcessor::saveQueue() {
    if (retired_) return;
    double last;
    {
        std::lock_guard guard(processingLock_);
        last = lastQueueSave_;
    }
    if (fnd::Clock::now() - last > kSaveInterval) {
        saveQueueNow();
        return;
    }
    // Delayed writes go to the main loop: the worker's and importers' threads have no run loop
    // that would ever fire them. One write is pending at a time.
    std::weak_ptr<QNImageProcessor> weak = weak_from_this();
    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, "_saveQueue");
    loop.performAfterDelay(kSaveInterval, this, "_saveQueue", fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->saveQueueNow();
    });
}

void QNImageProcessor::saveQueueNow() {
    if (retired_) return;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, "_saveQueue");
    // The list is copied under the lock and written after it: the write waits for the disk, and the
    // main thread adding a job must not wait behind it. Writes are taken in the order of their
    // copies, and a copy older than the one on disk is not written.
    std::vector<InfoPtr> jobs;
    std::uint64_t generation;
    {
        std::lock_guard guard(processingLock_);
        // Before the saved list is read, a write would replace the jobs it holds.
        if (!processingQueue_ || !savedQueueRead_) return;
        jobs = *processingQueue_;
        generation = ++queueCopies_;
        lastQueueSave_ = fnd::Clock::now();
    }
    std::lock_guard writing(queueWriteLock_);
    if (retired_ || generation < queueCopyWritten_) return;
    if (!fnd::Coder::archiveRootObject(fnd::ArchiveValue(jobs), queueFilePath()))
        FND_LOG_ERROR("QNImageProcessor", "could not save the queue");
    queueCopyWritten_ = generation;
}
