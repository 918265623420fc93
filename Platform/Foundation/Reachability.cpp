#include "Platform/Foundation/Reachability.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace fnd {
namespace {

// Interfaces come and go rarely; reading their list every few seconds costs next to nothing.
constexpr double kCheckInterval = 2.0;

// Never destroyed: a notifier owned by something that lives until exit (an account's sync engine)
// stops after the statics of this file would have gone.
struct ReachabilityRegistry {
    std::mutex mutex;
    std::optional<Reachability::Status> override;
    std::vector<std::weak_ptr<Reachability>> notifiers;
};
ReachabilityRegistry& reachabilityRegistry() {
    static auto* const instance = new ReachabilityRegistry;
    return *instance;
}

Reachability::Status interfaceStatus() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::Status::NotReachable;
    bool wifi = false;
    bool cellular = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6))
            continue;
        unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        if (std::string_view(i->ifa_name).starts_with("wwan"))
            cellular = true;
        else
            wifi = true;
    }
    freeifaddrs(list);
    if (wifi) return Reachability::Status::ReachableViaWiFi;
    return cellular ? Reachability::Status::ReachableViaWWAN : Reachability::Status::NotReachable;
}

std::vector<std::shared_ptr<Reachability>> liveNotifiers() {
    std::vector<std::shared_ptr<Reachability>> live;
    std::lock_guard lock(reachabilityRegistry().mutex);
    std::erase_if(reachabilityRegistry().notifiers, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : reachabilityRegistry().notifiers)
        if (auto strong = weak.lock()) live.push_back(std::move(strong));
    return live;
}

} // namespace

Reachability::Reachability(Private, Kind kind, std::string hostName)
    : kind_(kind), hostName_(std::move(hostName)) {}

Reachability::~Reachability() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return std::make_shared<Reachability>(Private{}, Kind::Internet, std::string());
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
    return std::make_shared<Reachability>(Private{}, Kind::LocalWiFi, std::string());
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
    return std::make_shared<Reachability>(Private{}, Kind::Internet, std::move(hostName));
}

Reachability::Status Reachability::currentReachabilityStatus() const {
    std::optional<Status> fixed;
    {
        std::lock_guard lock(reachabilityRegistry().mutex);
        fixed = reachabilityRegistry().override;
    }
    Status status = fixed ? *fixed : interfaceStatus();
    if (kind_ == Kind::LocalWiFi && status != Status::ReachableViaWiFi) return Status::NotReachable;
    return status;
}

bool Reachability::startNotifier() {
    if (timer_) return true;
    lastStatus_ = currentReachabilityStatus();
    std::weak_ptr<Reachability> weak = weak_from_this();
    timer_ = Timer::scheduled(kCheckInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->check();
    });
    std::lock_guard lock(reachabilityRegistry().mutex);
    reachabilityRegistry().notifiers.push_back(weak);
    return true;
}

void Reachability::stopNotifier() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    std::lock_guard lock(reachabilityRegistry().mutex);
    std::erase_if(reachabilityRegistry().notifiers, [this](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == this;
    });
}

void Reachability::check() {
    Status status = currentReachabilityStatus();
    if (lastStatus_.exchange(status) != status)
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this);
}

void Reachability::setOverrideStatus(std::optional<Status> status) {
    {
        std::lock_guard lock(reachabilityRegistry().mutex);
        reachabilityRegistry().override = status;
    }
    for (const auto& notifier : liveNotifiers()) {
        notifier->lastStatus_ = notifier->currentReachabilityStatus();
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, notifier.get());
    }
}

void Reachability::resetForTesting() {
    {
        std::lock_guard lock(reachabilityRegistry().mutex);
        reachabilityRegistry().override.reset();
    }
    for (const auto& notifier : liveNotifiers())
        notifier->stopNotifier();
}

} // namespace fnd
