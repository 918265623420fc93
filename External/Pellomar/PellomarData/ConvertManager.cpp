#include "External/Pellomar/PellomarData/ConvertManager.h"

#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/Relaymark/Relaymark.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

#include <algorithm>
#include <set>

ConvertManager& ConvertManager::sharedInstance() {
    // Kept for the process: poll and request threads may still be finishing when it ends.
    static ConvertManager* manager = new ConvertManager;
    return *manager;
}

void ConvertManager::resetForTesting() {
    auto& manager = sharedInstance();
    std::shared_ptr<fnd::Timer> timer;
    {
        std::unique_lock guard(manager.lock_);
        manager.idle_.wait(guard, [&] { return !manager.updateInProgress_ && manager.requestsRunning_ == 0; });
        timer = std::exchange(manager.updateTimer_, nullptr);
        manager.updatingTimerActive_ = false;
        manager.updateTickSkippedCount_ = 0;
        manager.convertList_.clear();
        manager.pendingList_.clear();
        manager.readyList_.clear();
        manager.expectingPending_ = false;
        manager.listAnswersRequests_ = false;
        manager.pendingCount_ = 0;
    }
    if (timer) timer->invalidate();
}

void ConvertManager::startUpdating() {
    double interval = 0;
    {
        std::lock_guard guard(lock_);
        if (updatingTimerActive_) return;
        updatingTimerActive_ = true;
        const fnd::Dictionary properties = Relaymark::sharedInstance().applicationProperties();
        if (auto found = properties.find("conversionCheckInterval"); found != properties.end())
            interval = double(found->second.integerValue());
        // Absent or not above 0, the timer would fire without pause and hammer the server.
        if (interval <= 0) interval = kDefaultCheckInterval;
    }
    auto timer = fnd::Timer::scheduled(fnd::RunLoop::main(), interval, true, [this](fnd::Timer&) { updateTick(); });
    {
        std::lock_guard guard(lock_);
        updateTimer_ = timer;
    }
    updateTick();
}

void ConvertManager::stopUpdating() {
    std::shared_ptr<fnd::Timer> timer;
    {
        std::lock_guard guard(lock_);
        if (!updatingTimerActive_) return;
        updatingTimerActive_ = false;
        timer = std::exchange(updateTimer_, nullptr);
    }
    if (timer) timer->invalidate();
    updateLists();
}

bool ConvertManager::isUpdating() const {
    std::lock_guard guard(lock_);
    return updatingTimerActive_;
}

double ConvertManager::checkInterval() const {
    std::lock_guard guard(lock_);
    return updateTimer_ ? updateTimer_->interval() : 0;
}

void ConvertManager::updateTick() {
    {
        std::lock_guard guard(lock_);
        if (updateInProgress_) {
            ++updateTickSkippedCount_;
            return;
        }
        updateInProgress_ = true;
    }
    fnd::Thread::detach([this] { update(); });
}

void ConvertManager::update() {
    // A poll that starts once every request was sent lists each request's job, or shows that
    // there is none to wait for (finished before any poll saw it waiting, or refused).
    std::uint64_t requested = 0;
    bool allSent = false;
    {
        std::lock_guard guard(lock_);
        requested = requestsMade_;
        allSent = requestsRunning_ == 0;
    }
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    ConvertList list = server ? server->convertingFiles() : ConvertList();
    // The lists are worked out where the download queue lives. The poll ends before that work is
    // queued, so whoever hears of it finds the poll over; a later poll's work runs after it.
    {
        std::lock_guard guard(lock_);
        updateInProgress_ = false;
        idle_.notify_all();
    }
    fnd::performOnMainThread([this, list = std::move(list), requested, allSent]() mutable {
        {
            std::lock_guard guard(lock_);
            convertList_ = std::move(list);
            listAnswersRequests_ = allSent && requested == requestsMade_;
        }
        updateLists();
        didUpdate();
    });
}

void ConvertManager::updateLists() {
    // Paths of the jobs the download queue holds (main thread only).
    std::set<std::string> queued;
    for (const auto& download : DownloadManager::sharedInstance().pendingDownloads())
        if (auto job = download ? std::dynamic_pointer_cast<File>(download->object()) : nullptr)
            queued.insert(job->absolutePath());

    std::lock_guard guard(lock_);
    ConvertList pending, ready;
    for (const auto& job : convertList_) {
        if (!job) continue;
        if (job->status() != ConvertFile::StatusReady) {
            pending.push_back(job);
        } else if (!queued.count(job->absolutePath()) &&
                   std::find(ready.begin(), ready.end(), job) == ready.end()) {
            ready.push_back(job);
        }
    }
    pendingList_ = std::move(pending);
    readyList_ = std::move(ready);
    const auto listed = static_cast<std::int32_t>(pendingList_.size());
    // A request the server has not listed yet keeps its place in the count, until a list made
    // after every request was sent.
    if (expectingPending_ && listed < pendingCount_ && !listAnswersRequests_) return;
    pendingCount_ = listed;
    expectingPending_ = false;
}

void ConvertManager::didUpdate() {
    fnd::NotificationCenter::defaultCenter().post(kConvertManagerUpdated, this);
}

void ConvertManager::convertFile(const std::shared_ptr<File>& file) {
    if (!file) return;
    {
        std::lock_guard guard(lock_);
        ++pendingCount_;
        expectingPending_ = true;
        ++requestsRunning_;
        ++requestsMade_;
    }
    didUpdate();
    fnd::NotificationCenter::defaultCenter().post(kConvertManagerFileAddedForConversion, this);
    fnd::Thread::detach([this, file] { queueFileForConvert(file); });
}

void ConvertManager::queueFileForConvert(const std::shared_ptr<File>& file) {
    if (auto server = InterfaceEngine::sharedInstance().currentInterface()) server->convertFile(*file);
    std::lock_guard guard(lock_);
    --requestsRunning_;
    idle_.notify_all();
}

ConvertManager::ConvertList ConvertManager::convertList() const {
    std::lock_guard guard(lock_);
    return convertList_;
}

ConvertManager::ConvertList ConvertManager::pendingList() const {
    std::lock_guard guard(lock_);
    return pendingList_;
}

ConvertManager::ConvertList ConvertManager::readyList() const {
    std::lock_guard guard(lock_);
    return readyList_;
}

std::int32_t ConvertManager::pendingCount() const {
    std::lock_guard guard(lock_);
    return pendingCount_;
}

std::int32_t ConvertManager::readyCount() const {
    std::lock_guard guard(lock_);
    return static_cast<std::int32_t>(readyList_.size());
}

bool ConvertManager::expectingPending() const {
    std::lock_guard guard(lock_);
    return expectingPending_;
}

bool ConvertManager::updateInProgress() const {
    std::lock_guard guard(lock_);
    return updateInProgress_;
}

std::int32_t ConvertManager::updateTickSkippedCount() const {
    std::lock_guard guard(lock_);
    return updateTickSkippedCount_;
}

void ConvertManager::setConvertList(ConvertList list) {
    {
        std::lock_guard guard(lock_);
        convertList_ = std::move(list);
        listAnswersRequests_ = false;
    }
    updateLists();
    didUpdate();
}
