#include "Classes/TBSync/TBSyncUploader.h"

#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainLoopDrain.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UIKit/LocalNotification.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kSaveSelector = "saveQueue";
constexpr const char* kRetrySelector = "startNextDelayedBecauseOfPause";
constexpr const char* kBackoffSelector = "startNextAfterBackoff";

void onMainThread(std::function<void()> work) {
    if (fnd::RunLoop::isMainThread())
        work();
    else
        fnd::performOnMainThread(std::move(work));
}

// On the main loop, replaces a call of `selector` still waiting with one after `delay`: a burst
// of requests runs `action` once.
void performOnceAfter(std::weak_ptr<TBSyncUploader> weak, const char* selector, double delay,
                      std::function<void(TBSyncUploader&)> action) {
    onMainThread([weak, selector, delay, action = std::move(action)] {
        auto self = weak.lock();
        if (!self) return;
        auto& loop = fnd::RunLoop::main();
        loop.cancelPreviousPerformRequests(self.get(), selector);
        loop.performAfterDelay(delay, self.get(), selector, fnd::Value(), [weak, action] {
            if (auto uploader = weak.lock()) action(*uploader);
        });
    });
}

bool waitsOrRuns(const std::shared_ptr<TBSyncUpload>& upload) {
    const int status = upload->status();
    return status == TBSyncUpload::StatusQueued || status == TBSyncUpload::StatusRunning;
}

} // namespace

std::shared_ptr<TBSyncUploader> TBSyncUploader::make(std::string saveFile,
                                                     std::weak_ptr<TBSyncUploaderDelegate> delegate) {
    auto uploader = std::make_shared<TBSyncUploader>(Private{}, std::move(saveFile));
    uploader->delegate_ = std::move(delegate);
    std::weak_ptr<TBSyncUploader> weak = uploader;
    fnd::NotificationCenter::defaultCenter().addObserver(uploader.get(), ui::ApplicationDidBecomeActiveNotification,
                                                         nullptr, [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock()) self->startNext();
                                                         });
    uploader->loadQueue();
    return uploader;
}

TBSyncUploader::TBSyncUploader(Private, std::string saveFile)
    : queueSavedFile_(std::move(saveFile)), dispatchQueue_(fnd::DispatchQueue::serial("TBSyncUploader")) {}

TBSyncUploader::~TBSyncUploader() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void TBSyncUploader::loadQueue() {
    removeStaleTemporaryCopies();
    const auto root = fnd::Coder::unarchiveFile(queueSavedFile_, {"TBSyncAWSUploadAsync"});
    std::shared_ptr<TBSyncUpload> running;
    bool dropped = false;
    if (root && root->array()) {
        auto engine = delegate();
        std::lock_guard lock(queueLock_);
        for (const auto& element : *root->array()) {
            auto upload = element.objectAs<TBSyncUpload>();
            if (!upload) continue;
            if (upload->status() == TBSyncUpload::StatusCancelled ||
                (engine && engine->uploaderUploadAlreadyEnded(*this, *upload))) {
                dropped = true;
                continue;
            }
            // Stored between the end of its transfer and the report of that end: the end was
            // never told, so it goes again (to the same key) and is told this time.
            if (upload->status() == TBSyncUpload::StatusFinished) {
                upload->setError(TBSyncUpload::ErrorNone);
                upload->setStatus(TBSyncUpload::StatusQueued);
            }
            queue_.push_back(upload);
            batchQueue_.push_back(upload);
        }
    }
    if (dropped) saveQueue();
    auto engine = delegate();
    {
        std::lock_guard lock(queueLock_);
        if (currentUpload_) return;
        for (const auto& upload : queue_) {
            if (upload->status() != TBSyncUpload::StatusRunning) continue;
            // Another registration's upload waits for it like any other: its storage, its
            // credentials. It resumes from its stored parts when it starts again.
            if (engine && !engine->uploaderMaySend(*this, *upload)) {
                upload->setStatus(TBSyncUpload::StatusQueued);
                continue;
            }
            if (!running) running = upload;
        }
    }
    // An upload that was running when the process ended goes first and resumes; it was started
    // under a background task that ended with the process, so none is begun for it.
    if (running)
        start(running, false);
    else
        startNext();
}

// Optimised copies live only while their upload runs; after a crash nothing else removes them.
void TBSyncUploader::removeStaleTemporaryCopies() {
    std::error_code error;
    const std::string caches = fnd::Sandbox::applicationCachesDirectory();
    for (const auto& entry : std::filesystem::directory_iterator(caches, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tempFileUpload") && name.ends_with(".tmp")) std::filesystem::remove(entry.path(), error);
    }
}

void TBSyncUploader::saveQueue() {
    std::lock_guard lock(queueLock_);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(queueSavedFile_).parent_path(), error);
    if (!fnd::Coder::archiveRootObject(fnd::ArchiveValue(queue_), queueSavedFile_))
        FND_LOG_ERROR("TBSyncUploader", "could not write the upload queue");
}

void TBSyncUploader::scheduleSave() {
    performOnceAfter(weak_from_this(), kSaveSelector, kSaveDelay, [](TBSyncUploader& self) { self.saveQueue(); });
}

void TBSyncUploader::addUploadToQueue(const std::shared_ptr<TBSyncUpload>& upload) {
    if (!upload) return;
    if (auto existing = findUploadByPath(upload->path());
        existing && existing->status() == TBSyncUpload::StatusQueued)
        return;
    {
        std::lock_guard lock(queueLock_);
        if (upload->uploadType() == TBSyncUpload::TypeThumbnail || upload->uploadType() == TBSyncUpload::TypePreview) {
            queue_.insert(queue_.begin(), upload);
            batchQueue_.insert(batchQueue_.begin(), upload);
        } else {
            queue_.push_back(upload);
            batchQueue_.push_back(upload);
        }
    }
    fnd::ExtendedAttributes::set(upload->path(), kQueuedAttribute, fnd::Value(true).toPlistData(fnd::Value::Format::Binary));
    // On disk before the add is answered: a process killed from here on still finds the upload.
    saveQueue();
    startNext();
    postQueueUpdated();
}

std::shared_ptr<TBSyncUpload> TBSyncUploader::findUploadByPath(const std::string& path) {
    std::lock_guard lock(queueLock_);
    for (const auto& upload : queue_)
        if (upload->path() == path) return upload;
    return nullptr;
}

void TBSyncUploader::removeUpload(const std::shared_ptr<TBSyncUpload>& upload) {
    if (!upload) return;
    upload->cancel();
    {
        std::lock_guard lock(queueLock_);
        std::erase(batchQueue_, upload);
        std::erase(queue_, upload);
    }
    saveQueue();
    startNext();
}

void TBSyncUploader::removePath(const std::string& path) { removeUpload(findUploadByPath(path)); }

void TBSyncUploader::retargetUploads(const std::string& userInfo, const std::string& path,
                                     const std::string& relativePath) {
    {
        std::lock_guard lock(queueLock_);
        for (const auto& upload : queue_)
            if (upload->userInfo() == userInfo && upload->uploadType() == TBSyncUpload::TypeFile &&
                upload->status() == TBSyncUpload::StatusQueued)
                upload->retarget(path, relativePath);
    }
    scheduleSave();
}

void TBSyncUploader::removeByUserInfo(const std::string& userInfo) {
    std::vector<std::shared_ptr<TBSyncUpload>> found;
    {
        std::lock_guard lock(queueLock_);
        for (const auto* list : {&queue_, &batchQueue_})
            for (const auto& upload : *list)
                if (upload->userInfo() == userInfo && std::find(found.begin(), found.end(), upload) == found.end())
                    found.push_back(upload);
    }
    for (const auto& upload : found) {
        upload->cancel();
        std::lock_guard lock(queueLock_);
        std::erase(batchQueue_, upload);
        std::erase(queue_, upload);
    }
    saveQueue();
    startNext();
}

void TBSyncUploader::stop() {
    stopped_ = true;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (auto upload = currentUpload()) upload->stop();
    fnd::drainTurningMainLoop(*dispatchQueue_);
    // A save still waiting for its delay is made now; the rest of what waits is dropped.
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    saveQueue();
    endBackgroundTask();
}

void TBSyncUploader::startNext() {
    if (stopped_) return;
    if (blocked()) {
        retryLater(kRetryInterval);
        return;
    }
    std::shared_ptr<TBSyncUpload> next;
    double earliest = 0;
    bool heldBack = false;
    const double now = fnd::Clock::now();
    auto engine = delegate();
    {
        std::lock_guard lock(queueLock_);
        for (const auto& upload : queue_)
            if (upload->status() == TBSyncUpload::StatusRunning) return;
        for (const auto& upload : queue_) {
            if (upload->status() != TBSyncUpload::StatusQueued) continue;
            // Another registration's upload waits for it (its storage, its logs).
            if (engine && !engine->uploaderMaySend(*this, *upload)) {
                heldBack = true;
                continue;
            }
            if (upload->notBefore > now) {
                if (earliest == 0 || upload->notBefore < earliest) earliest = upload->notBefore;
                continue;
            }
            next = upload;
            break;
        }
        // Claimed at once: another caller of startNext must not start it a second time before its
        // transfer reports running from the dispatch queue.
        if (next) next->setStatus(TBSyncUpload::StatusRunning);
    }
    if (!next) {
        if (earliest > 0)
            performOnceAfter(weak_from_this(), kBackoffSelector, earliest - now,
                             [](TBSyncUploader& self) { self.startNext(); });
        // Uploads held back stay queued and are looked at again: the registration they wait for
        // may be back by then (the engine also restarts the queue when it is).
        if (heldBack) retryLater(kRetryInterval);
        return;
    }
    if (engine && engine->uploaderUploadIsQuotaExceededForFile(*this, next, std::nullopt)) {
        next->setStatus(TBSyncUpload::StatusQueued);
        postQueueUpdated();
        isWaitingForQuotaUpdate_ = true;
        retryLater(kRetryInterval);
        return;
    }
    start(next, true);
}

void TBSyncUploader::start(const std::shared_ptr<TBSyncUpload>& upload, bool withBackgroundTask) {
    if (stopped_) return;
    upload->setDelegate(weak_from_this());
    {
        std::lock_guard lock(queueLock_);
        currentUpload_ = upload;
    }
    upload->startWithQueue(dispatchQueue_);
    if (!withBackgroundTask) return;
    std::weak_ptr<TBSyncUploader> weak = weak_from_this();
    onMainThread([weak] {
        auto self = weak.lock();
        if (!self || self->backgroundTask_ != ui::BackgroundTaskInvalid) return;
        auto& application = ui::Application::sharedApplication();
        self->backgroundTask_ = application.beginBackgroundTaskWithExpirationHandler([weak] {
            auto uploader = weak.lock();
            if (!uploader) return;
            uploader->endBackgroundTask();
            bool waiting;
            {
                std::lock_guard lock(uploader->queueLock_);
                waiting = !uploader->queue_.empty();
            }
            if (!waiting) return;
            auto notification = std::make_shared<ui::LocalNotification>();
            notification->setAlertBody(kPausedText);
            notification->setSoundName(ui::LocalNotificationDefaultSoundName);
            ui::Application::sharedApplication().presentLocalNotificationNow(notification);
        });
    });
}

void TBSyncUploader::endBackgroundTask() {
    if (backgroundTask_ == ui::BackgroundTaskInvalid) return;
    const auto task = backgroundTask_;
    backgroundTask_ = ui::BackgroundTaskInvalid;
    ui::Application::sharedApplication().endBackgroundTask(task);
}

void TBSyncUploader::retryLater(double delay) {
    performOnceAfter(weak_from_this(), kRetrySelector, delay,
                     [](TBSyncUploader& self) { self.startNextDelayedBecauseOfPause(); });
}

void TBSyncUploader::startNextDelayedBecauseOfPause() {
    if (stopped_) return;
    if (blocked())
        retryLater(kRetryInterval);
    else
        startNext();
}

void TBSyncUploader::postQueueUpdated() {
    std::weak_ptr<TBSyncUploader> weak = weak_from_this();
    onMainThread([weak] {
        if (auto self = weak.lock())
            fnd::NotificationCenter::defaultCenter().post(kTBSyncUploadQueueUpdatedNotification, self.get());
    });
}

std::shared_ptr<TBSyncUpload> TBSyncUploader::currentUpload() const {
    std::lock_guard lock(queueLock_);
    return currentUpload_;
}

TBSyncUploader::BatchStatus TBSyncUploader::batchStatus() {
    std::lock_guard lock(queueLock_);
    if (batchQueue_.empty()) return {};
    BatchStatus status;
    status.total = static_cast<int>(batchQueue_.size());
    double finishedBytes = 0, batchBytes = 0;
    bool currentInBatch = false;
    for (const auto& upload : batchQueue_) {
        const double size = static_cast<double>(upload->filesize());
        batchBytes += size;
        if (!waitsOrRuns(upload)) {
            ++status.current;
            finishedBytes += size;
        }
        currentInBatch = currentInBatch || upload == currentUpload_;
    }
    // The running upload's share counts while it is still on its way; once it ended its bytes are
    // among the finished ones already.
    if (currentUpload_ && currentInBatch && waitsOrRuns(currentUpload_))
        finishedBytes += static_cast<double>(currentUpload_->filesize()) * currentUpload_->percentComplete();
    status.percentComplete = batchBytes > 0 ? static_cast<float>(std::min(1.0, finishedBytes / batchBytes)) : 0.f;
    return status;
}

void TBSyncUploader::uploadStarted(const std::shared_ptr<TBSyncUpload>& upload) {
    if (auto engine = delegate()) engine->uploaderUploadStarted(*this, upload);
}

void TBSyncUploader::uploadProgressUpdated(const std::shared_ptr<TBSyncUpload>& upload) {
    if (auto engine = delegate()) engine->uploaderUploadProgressUpdated(*this, upload);
}

void TBSyncUploader::uploadEnded(const std::shared_ptr<TBSyncUpload>& upload) {
    if (auto engine = delegate()) engine->uploaderUploadEnded(*this, upload);
    const int error = upload->error();
    const bool retried = error == TBSyncUpload::ErrorTransferFailed || error == TBSyncUpload::ErrorCredentials ||
                         error == TBSyncUpload::ErrorQuotaExceeded;
    bool batchDone;
    {
        std::lock_guard lock(queueLock_);
        const bool stillQueued = std::find(queue_.begin(), queue_.end(), upload) != queue_.end();
        if (retried && stillQueued) {
            upload->setError(TBSyncUpload::ErrorNone);
            upload->setStatus(TBSyncUpload::StatusQueued);
            // A transfer that keeps failing (a part the storage always refuses) waits longer each
            // time instead of spinning: at once, then 10 s doubling up to 10 min.
            if (error == TBSyncUpload::ErrorTransferFailed) {
                const int failures = ++upload->consecutiveFailures;
                if (failures > 1)
                    upload->notBefore =
                        fnd::Clock::now() + std::min(kFailureBackoffLimit, kFailureBackoffFirst * (1 << std::min(failures - 2, 10)));
            }
        } else {
            std::erase(queue_, upload);
        }
        if (!retried) upload->consecutiveFailures = 0;
        batchDone = std::none_of(batchQueue_.begin(), batchQueue_.end(), waitsOrRuns);
        if (batchDone) batchQueue_.clear();
    }
    if (batchDone) endBackgroundTask();
    if (error == TBSyncUpload::ErrorQuotaExceeded) isWaitingForQuotaUpdate_ = true;
    if (error == TBSyncUpload::ErrorCredentials) {
        isAuthorizing_ = true;
        std::weak_ptr<TBSyncUploader> weak = weak_from_this();
        if (auto engine = delegate())
            engine->uploaderNeedsAuthorization(*this, [weak] {
                if (auto self = weak.lock()) self->isAuthorizing_ = false;
            });
    }
    // At once: an ended upload still in the file would run again after a kill.
    saveQueue();
    startNext();
    postQueueUpdated();
}

bool TBSyncUploader::uploadWriteOptimisedFile(const std::shared_ptr<TBSyncUpload>& upload,
                                              const std::string& outputPath, std::function<void(bool)> completion) {
    auto engine = delegate();
    return engine && engine->uploaderWriteOptimisedFile(*this, outputPath, upload, std::move(completion));
}

bool TBSyncUploader::uploadIsQuotaExceededForFile(const std::shared_ptr<TBSyncUpload>& upload,
                                                  const std::optional<std::string>& path) {
    auto engine = delegate();
    return engine && engine->uploaderUploadIsQuotaExceededForFile(*this, upload, path);
}

std::string TBSyncUploader::uploadSecretKey(TBSyncUpload&) {
    auto engine = delegate();
    return engine ? engine->uploaderSecretKey(*this) : std::string();
}

std::string TBSyncUploader::uploadAccessKey(TBSyncUpload&) {
    auto engine = delegate();
    return engine ? engine->uploaderAccessKey(*this) : std::string();
}

std::string TBSyncUploader::uploadSessionToken(TBSyncUpload&) {
    auto engine = delegate();
    return engine ? engine->uploaderSessionToken(*this) : std::string();
}
