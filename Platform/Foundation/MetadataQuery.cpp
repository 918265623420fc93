#include "Platform/Foundation/MetadataQuery.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"

#include <fnmatch.h>

namespace fnd {

MetadataQuery::~MetadataQuery() {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard guard(mutex_);
        timer = std::move(timer_);
    }
    if (timer) timer->invalidate();
}

void MetadataQuery::setPredicateFileNameLike(std::string pattern) {
    std::lock_guard guard(mutex_);
    pattern_ = std::move(pattern);
}

void MetadataQuery::setNotificationBatchingInterval(double seconds) {
    std::lock_guard guard(mutex_);
    interval_ = seconds > 0 ? seconds : 1.0;
}

double MetadataQuery::notificationBatchingInterval() const {
    std::lock_guard guard(mutex_);
    return interval_;
}

bool MetadataQuery::startQuery() {
    std::weak_ptr<MetadataQuery> weak = weak_from_this();
    double interval;
    {
        std::lock_guard guard(mutex_);
        if (state_ != State::Idle) return false;
        state_ = State::Gathering;
        interval = interval_;
    }
    RunLoop& loop = RunLoop::current();
    loop.perform([weak] {
        if (auto query = weak.lock()) query->gather();
    });
    auto timer = Timer::scheduled(loop, interval, true, [weak](Timer& timer) {
        if (auto query = weak.lock())
            query->tick();
        else
            timer.invalidate();
    });
    std::lock_guard guard(mutex_);
    timer_ = std::move(timer);
    return true;
}

void MetadataQuery::stopQuery() {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard guard(mutex_);
        if (state_ == State::Idle || state_ == State::Stopped) return;
        state_ = State::Stopped;
        timer = std::move(timer_);
    }
    if (timer) timer->invalidate();
}

bool MetadataQuery::isStarted() const {
    std::lock_guard guard(mutex_);
    return state_ == State::Gathering || state_ == State::Live;
}

bool MetadataQuery::isGathering() const {
    std::lock_guard guard(mutex_);
    return state_ == State::Gathering;
}

bool MetadataQuery::isStopped() const {
    std::lock_guard guard(mutex_);
    return state_ == State::Stopped;
}

void MetadataQuery::disableUpdates() {
    std::lock_guard guard(mutex_);
    ++disabled_;
}

void MetadataQuery::enableUpdates() {
    std::lock_guard guard(mutex_);
    if (disabled_ > 0) --disabled_;
}

std::vector<MetadataQuery::Item> MetadataQuery::results() const {
    std::lock_guard guard(mutex_);
    return results_;
}

std::size_t MetadataQuery::resultCount() const {
    std::lock_guard guard(mutex_);
    return results_.size();
}

MetadataQuery::Generations MetadataQuery::refreshContainers() {
    Generations generations;
    for (const auto& container : UbiquityContainer::knownContainers()) {
        container->refreshAll();
        generations.emplace_back(container->path(), container->generation());
    }
    return generations;
}

void MetadataQuery::rebuildResults(Generations generations) {
    results_.clear();
    for (const auto& [path, generation] : generations) {
        auto container = UbiquityContainer::containerForPath(path);
        if (!container) continue;
        for (auto& item : container->items()) {
            std::string name = text::lastPathComponent(item.path);
            if (::fnmatch(pattern_.c_str(), name.c_str(), 0) == 0) results_.push_back(std::move(item));
        }
    }
    delivered_ = std::move(generations);
}

void MetadataQuery::gather() {
    Generations generations = refreshContainers();
    {
        std::lock_guard guard(mutex_);
        if (state_ != State::Gathering) return;
        rebuildResults(std::move(generations));
        state_ = State::Live;
    }
    NotificationCenter::defaultCenter().post(kDidFinishGatheringNotification, this);
}

void MetadataQuery::tick() {
    {
        std::lock_guard guard(mutex_);
        if (state_ != State::Live) return;
    }
    Generations generations = refreshContainers();
    {
        std::lock_guard guard(mutex_);
        if (state_ != State::Live || disabled_ > 0 || generations == delivered_) return;
        rebuildResults(std::move(generations));
    }
    NotificationCenter::defaultCenter().post(kDidUpdateNotification, this);
}

} // namespace fnd
