#pragma once
// A live search over the application's ubiquity containers (the ubiquitous data scope: every item,
// folders included, of each container this process has looked up), with the daemon's status of
// each item. Stands in for the phone's metadata query over iCloud.
//
// Started on a thread with a run loop (the main thread), it gathers the items and posts
// kDidFinishGatheringNotification on that loop; from then on it looks at the containers again at
// each batching interval (on fnd::Clock) and posts kDidUpdateNotification when an item appeared,
// went away, changed, or changed status. Looking again is also what tells file presenters about
// changes made by other processes (UbiquityContainer::refresh). While updates are disabled the
// results stand still and nothing is posted; what changed meanwhile is posted at the first
// interval after they are enabled again. Notifications carry the query as their object.
//
// Results may be read on any thread.

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fnd {

class MetadataQuery : public std::enable_shared_from_this<MetadataQuery> {
public:
    static constexpr const char* kDidFinishGatheringNotification =
        "NSMetadataQueryDidFinishGatheringNotification";
    static constexpr const char* kDidUpdateNotification = "NSMetadataQueryDidUpdateNotification";

    using Item = UbiquityContainer::Item;

    static std::shared_ptr<MetadataQuery> create() { return std::make_shared<MetadataQuery>(); }

    // Items whose file name matches `pattern`, where "*" stands for any text and "?" for one
    // character (the platform's LIKE). "*" matches every item.
    void setPredicateFileNameLike(std::string pattern);
    void setNotificationBatchingInterval(double seconds);
    double notificationBatchingInterval() const;

    // Starts on the calling thread's run loop; false when already started.
    bool startQuery();
    void stopQuery();
    bool isStarted() const;
    bool isGathering() const;
    bool isStopped() const;

    // Nestable: updates resume when every disable has been matched.
    void disableUpdates();
    void enableUpdates();

    std::vector<Item> results() const;
    std::size_t resultCount() const;

    MetadataQuery() = default;
    ~MetadataQuery();
    MetadataQuery(const MetadataQuery&) = delete;
    MetadataQuery& operator=(const MetadataQuery&) = delete;

private:
    using Generations = std::vector<std::pair<std::string, std::uint64_t>>;
    enum class State { Idle, Gathering, Live, Stopped };

    void gather();
    void tick();
    // Looks at every container again and answers their generations.
    static Generations refreshContainers();
    void rebuildResults(Generations generations); // call with mutex_ held

    mutable std::mutex mutex_;
    std::string pattern_ = "*";
    double interval_ = 1.0;
    State state_ = State::Idle;
    int disabled_ = 0;
    std::vector<Item> results_;
    Generations delivered_;
    std::shared_ptr<Timer> timer_;
};

} // namespace fnd
