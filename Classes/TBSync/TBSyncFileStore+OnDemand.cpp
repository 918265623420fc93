#include "Classes/TBSync/TBSyncFileStore+OnDemand.h"

#include "Classes/TBSync/TBSyncFileStore.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <algorithm>
#include <map>

#include <mutex>
#include <set>
#include <utility>

namespace TBSyncOnDemand {

namespace {

// The downloads on their way, by store and relative path. A store is named by its address only
// while it is alive: each download holds its store until it is struck off here.
std::mutex& inFlightLock() {
    static std::mutex lock;
    return lock;
}
std::set<std::pair<const TBSyncFileStore*, std::string>>& inFlight() {
    static std::set<std::pair<const TBSyncFileStore*, std::string>> downloads;
    return downloads;
}

// Files whose last downloads failed, under the same lock: failures in a row, and when the next
// attempt may start (on the clock's time line). Entries of a store that went stay harmless.
struct BackOff {
    int failures = 0;
    double notBefore = 0;
};
std::map<std::pair<const TBSyncFileStore*, std::string>, BackOff>& backOffs() {
    static std::map<std::pair<const TBSyncFileStore*, std::string>, BackOff> waiting;
    return waiting;
}

} // namespace

bool startDownload(TBSyncFileStore& store, const std::string& path, std::function<void(bool)> completion) {
    if (path.empty()) return false;
    const auto key = std::make_pair(static_cast<const TBSyncFileStore*>(&store), path);
    {
        std::lock_guard guard(inFlightLock());
        if (auto waiting = backOffs().find(key); waiting != backOffs().end() && fnd::Clock::now() < waiting->second.notBefore)
            return false;
        if (!inFlight().insert(key).second) return false;
    }
    auto keep = store.sharedSelf<TBSyncFileStore>();
    const std::string target = store.fullPathForFile(path);
    // The transfer reports on the main thread while this queue waits for it.
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)
        ->async([keep, key, target, completion = std::move(completion)] {
            const bool completed = !target.empty() && keep->writeRemoteResourceForFile(key.second, target, {});
            fnd::DispatchQueue::main()->async([keep, key, completed, completion] {
                {
                    std::lock_guard guard(inFlightLock());
                    inFlight().erase(key);
                    if (completed) {
                        backOffs().erase(key);
                    } else {
                        BackOff& waiting = backOffs()[key];
                        const int doublings = std::min(waiting.failures++, 16);
                        waiting.notBefore =
                            fnd::Clock::now() + std::min(kLongestRetryDelay, kFirstRetryDelay * double(1 << doublings));
                    }
                }
                if (completion) completion(completed);
            });
        });
    return true;
}

bool isDownloading(const TBSyncFileStore& store, const std::string& path) {
    std::lock_guard guard(inFlightLock());
    return inFlight().count({&store, path}) != 0;
}

} // namespace TBSyncOnDemand
