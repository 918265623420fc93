#include "External/Pellomar/PellomarData/DownloadManager.h"

#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/LocalNotification.h"

#include <algorithm>
#include <mutex>

FND_DEFINE_CLASS(DownloadManager, "DownloadManager", fnd::Object, c) {}

namespace {

constexpr const char* kPendingKey = "pendingDownloads";
constexpr const char* kCompletedKey = "completedDownloads";

// Recursive: what the first queue starts may already ask for the queue on the same thread.
std::recursive_mutex instanceLock;
std::shared_ptr<DownloadManager> instance;
DownloadManager::Factory factory;

std::mutex classesLock;
fnd::Coder::ClassList& allowedClasses() {
    // The jobs that downloads carry in this system; the vault adds what they hold.
    static fnd::Coder::ClassList classes{"Download", "ConvertFile", "QNConvertFile"};
    return classes;
}

} // namespace

// --- The one queue -----------------------------------------------------------------------------------

DownloadManager& DownloadManager::sharedInstance() {
    std::lock_guard guard(instanceLock);
    if (!instance) {
        instance = factory ? factory() : nullptr;
        if (!instance) instance = std::make_shared<DownloadManager>(Private{});
        instance->init();
    }
    return *instance;
}

void DownloadManager::setSharedInstanceFactory(Factory make) {
    std::lock_guard guard(instanceLock);
    factory = std::move(make);
}

void DownloadManager::stop() {
    std::shared_ptr<DownloadManager> current;
    {
        std::lock_guard guard(instanceLock);
        current = instance;
    }
    if (current) current->shutDown();
}

void DownloadManager::resetForTesting() {
    std::shared_ptr<DownloadManager> old;
    {
        std::lock_guard guard(instanceLock);
        old.swap(instance);
    }
    if (old) old->shutDown();
}

void DownloadManager::init() {
    fnd::performOnMainThreadAndWait([this] {
        loadState();
        // The monitor checks on the main loop and posts its changes there.
        reachability_ = fnd::Reachability::reachabilityForInternetConnection();
        reachability_->startNotifier();
    });
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, fnd::kReachabilityChangedNotification, reachability_.get(),
        [weak = weakSelf<DownloadManager>()](const fnd::Notification&) {
            if (auto self = weak.lock()) self->reachabilityChanged();
        });
}

void DownloadManager::shutDown() {
    stopped_ = true;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (reachability_) reachability_->stopNotifier();
    // Stopping turns the main loop, where a finishing download may still change the queue: no
    // download reports to it any more, so nothing starts the next one meanwhile.
    const auto pending = pendingDownloads_;
    for (const auto& download : pending) download->setDelegate({});
    for (const auto& download : pending) download->stop();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (holdsIdleTimer_) holdIdleTimer(false);
}

DownloadManager::~DownloadManager() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void DownloadManager::allowArchivedClasses(const std::vector<std::string>& classNames) {
    std::lock_guard guard(classesLock);
    auto& classes = allowedClasses();
    for (const auto& name : classNames)
        if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
}

fnd::Coder::ClassList DownloadManager::archivedClasses() {
    std::lock_guard guard(classesLock);
    return allowedClasses();
}

// --- The queue ---------------------------------------------------------------------------------------

void DownloadManager::queueDownload(const std::shared_ptr<Download>& download) {
    if (!download) return;
    if (pendingDownloads_.empty()) completedDownloads_.clear();
    download->setDelegate(weakSelf<DownloadManager>());
    download->setStatus(Download::Waiting);
    pendingDownloads_.push_back(download);
    std::erase(completedDownloads_, download);
    if (pendingDownloads_.size() == 1) {
        holdIdleTimer(true);
        checkNextDownload();
    } else if (!activeDownload()) {
        checkNextDownload(); // the others wait out a back-off, which this one need not
    }
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerQueuedNotification, download.get());
    saveState();
}

bool DownloadManager::cancelDownloadForObject(const std::shared_ptr<fnd::Object>& object) {
    for (const auto& download : pendingDownloads_) {
        if (download->object() == object) {
            const bool waiting = download->status() == Download::Waiting;
            download->cancel();
            // A running download leaves the queue when its writer reports; a waiting one (perhaps
            // backing off for minutes) has nothing to report, so the queue moves on now unless
            // another download runs (its end moves the queue on).
            if (waiting && !activeDownload()) checkNextDownload();
            return true;
        }
    }
    return false;
}

void DownloadManager::checkNextDownload() {
    if (stopped_ || !isReachable()) return;

    std::shared_ptr<Download> lastMoved;
    for (auto it = pendingDownloads_.begin(); it != pendingDownloads_.end();) {
        if ((*it)->status() != Download::Waiting) {
            lastMoved = *it;
            completedDownloads_.push_back(*it);
            it = pendingDownloads_.erase(it);
        } else {
            ++it;
        }
    }
    saveState();

    auto& application = ui::Application::sharedApplication();
    if (pendingDownloads_.empty()) {
        holdIdleTimer(false);
        if (DeviceType::canMultiTask() && backgroundTaskID_ != 0) {
            auto state = application.applicationState();
            if (state == ui::ApplicationState::Inactive || state == ui::ApplicationState::Background) {
                fnd::NotificationCenter::defaultCenter().post(kDownloadManagerFinishedNotification,
                                                              lastMoved.get());
                auto note = std::make_shared<ui::LocalNotification>();
                note->setAlertBody(fnd::localized("DownloadFinishedMessage"));
                note->setSoundName(ui::LocalNotificationDefaultSoundName);
                application.presentLocalNotificationNow(note);
            }
            application.endBackgroundTask(backgroundTaskID_);
            backgroundTaskID_ = 0;
        }
        return;
    }

    if (DeviceType::canMultiTask() && backgroundTaskID_ == 0) {
        backgroundTaskID_ =
            application.beginBackgroundTaskWithExpirationHandler([weak = weakSelf<DownloadManager>()] {
                auto self = weak.lock();
                if (!self) return;
                ui::Application::sharedApplication().endBackgroundTask(self->backgroundTaskID_);
                self->backgroundTaskID_ = 0;
            });
    }
    // Work restored from the saved queue keeps the screen awake as well.
    holdIdleTimer(true);

    // A download backing off after failed retries does not hold up the ones queued after it: the
    // first one free to run moves to the front and runs.
    const double now = fnd::Clock::now();
    auto ready = std::find_if(pendingDownloads_.begin(), pendingDownloads_.end(),
                              [&](const auto& download) { return download->notBefore() <= now; });
    if (ready != pendingDownloads_.end() && ready != pendingDownloads_.begin())
        std::rotate(pendingDownloads_.begin(), ready, std::next(ready));
    auto next = pendingDownloads_.front();
    double wait = next->notBefore() - now;
    for (const auto& download : pendingDownloads_)
        wait = std::min(wait, download->notBefore() - now);
    if (wait > 0) {
        // Handed back after failed retries: it runs again once its back-off has passed.
        auto& loop = fnd::RunLoop::main();
        loop.cancelPreviousPerformRequests(this, "checkNextDownload");
        loop.performAfterDelay(wait, this, "checkNextDownload", fnd::Value(),
                               [weak = weakSelf<DownloadManager>()] {
                                   if (auto self = weak.lock()) self->checkNextDownload();
                               });
        return;
    }
    next->start();
    saveState();
}

std::shared_ptr<Download> DownloadManager::activeDownload() const {
    for (const auto& download : pendingDownloads_)
        if (download->status() == Download::Downloading) return download;
    return nullptr;
}

std::shared_ptr<Download> DownloadManager::downloadForURL(const fnd::URL& url) const {
    for (const auto& download : pendingDownloads_)
        if (download->url() == url.absoluteString()) return download;
    return nullptr;
}

std::shared_ptr<Download> DownloadManager::downloadForTargetFilePath(std::string_view path) const {
    for (const auto& download : pendingDownloads_)
        if (download->targetFilePath() == path) return download;
    return nullptr;
}

// --- Saved state -------------------------------------------------------------------------------------

void DownloadManager::saveState() {
    fnd::ArchiveValue::Dictionary root{{kPendingKey, fnd::ArchiveValue(pendingDownloads_)},
                                       {kCompletedKey, fnd::ArchiveValue(completedDownloads_)}};
    fnd::Data data = fnd::Coder::archivedData(fnd::ArchiveValue(std::move(root)));
    FND_ASSERT(!data.empty(), "Data is nil!");
    FND_LOG_DEBUG("DownloadManager", "Pending %i Completed %i", int(pendingDownloads_.size()),
                  int(completedDownloads_.size()));
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Value(std::move(data)), kSaveStateKey);
    defaults.synchronize();
}

void DownloadManager::loadState() {
    DownloadList pending;
    if (auto data = fnd::UserDefaults::standard().dataForKey(kSaveStateKey)) {
        if (auto root = fnd::Coder::unarchive(*data, archivedClasses())) {
            if (const auto* list = (*root)[kPendingKey].array())
                for (const auto& element : *list)
                    if (auto download = element.objectAs<Download>()) pending.push_back(std::move(download));
        }
    }
    pendingDownloads_ = std::move(pending);
    FND_LOG_DEBUG("DownloadManager", "Pending %i Completed %i", int(pendingDownloads_.size()),
                  int(completedDownloads_.size()));
    for (const auto& download : pendingDownloads_) {
        // A download that was running when the process ended waits to resume from its file. Every
        // restored download answers to this queue, or none could tell it when it ends.
        if (download->status() == Download::Downloading) download->setStatus(Download::Waiting);
        download->setDelegate(weakSelf<DownloadManager>());
    }
    checkNextDownload();
}

// --- Network -----------------------------------------------------------------------------------------

bool DownloadManager::isReachable() const {
    auto monitor = reachability_ ? reachability_ : fnd::Reachability::reachabilityForInternetConnection();
    return monitor->currentReachabilityStatus() != fnd::Reachability::Status::NotReachable;
}

void DownloadManager::reachabilityChanged() {
    if (!isReachable()) {
        saveState();
        return;
    }
    if (!activeDownload()) loadState();
}

void DownloadManager::cleanup() {
    const std::string folder = ApplicationCategories::cacheDirectory();
    auto names = fnd::FileManager::contentsOfDirectory(folder);
    if (!names) return;
    for (const auto& name : *names)
        if (name.find("tempFileDownload") != std::string::npos)
            fnd::FileManager::removeItem(folder + "/" + name);
}

void DownloadManager::holdIdleTimer(bool hold) {
    if (hold == holdsIdleTimer_) return;
    holdsIdleTimer_ = hold;
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(hold);
}

// --- Delegate ----------------------------------------------------------------------------------------

void DownloadManager::downloadStarted(const std::shared_ptr<Download>& download) {
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerStartedNotification, download.get());
}

void DownloadManager::downloadUpdated(const std::shared_ptr<Download>& download) {
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerUpdatedNotification, download.get());
}

void DownloadManager::downloadFinished(const std::shared_ptr<Download>& download) {
    checkNextDownload();
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerFinishedNotification, download.get());
}

void DownloadManager::downloadSaveState(const std::shared_ptr<Download>&) {
    saveState();
}
