#include "Platform/Foundation/NotificationCenter.h"

#include "Platform/Foundation/Assert.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <linux/membarrier.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fnd {
namespace {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// ---- Which observer each thread is calling right now
//
// removeObserver promises that the observer is not called once it returns, so a removal must wait
// for a call that another thread has in progress. A delivery announces the observer it is about
// to call in its thread's record and then checks the observer's `removed` mark; a removal sets
// the mark and then looks for the observer in every thread's record. One of the two must see the
// other, which takes a full memory barrier between the store and the load on both sides. Paying
// that on every call made posting to thousands of observers several times slower, so the cost
// is moved to the rare side: a delivery uses a compiler barrier only, and a removal that could
// race with a post on another thread issues membarrier(2), which runs a full barrier on every
// thread of the process. Where the kernel refuses membarrier, both sides use ordinary fences.

bool expeditedBarriers() {
    static const bool registered =
        ::syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return registered;
}

// The delivery side's barrier: free when the removal side can use membarrier.
inline void lightBarrier(bool expedited) {
    if (expedited)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

void heavyBarrier() {
    if (!expeditedBarriers() || ::syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

// One per thread that has posted: the observer being called at each level of nested posts.
struct DeliveryRecord {
    static constexpr int kLevels = 64;
    std::array<std::atomic<const void*>, kLevels> calling{};
    std::atomic<int> waiters{0}; // removals sleeping until a slot changes
    int depth = 0;               // posts this thread is inside; its own thread only
};

struct DeliveryRecords {
    std::mutex mutex;
    std::vector<std::shared_ptr<DeliveryRecord>> all;
};

DeliveryRecords& deliveryRecords() {
    static auto* records = new DeliveryRecords; // threads may post while the process exits
    return *records;
}

// Set once this thread's record is gone. Objects torn down after it (statics destroyed at exit
// run after the main thread's thread-locals) may still remove observers: they get a record of
// their own that needs no destruction, unknown to other threads, as nothing is delivered then.
thread_local bool deliveriesGone = false;
thread_local DeliveryRecord lateRecord;

struct ThreadDeliveries {
    std::shared_ptr<DeliveryRecord> record = std::make_shared<DeliveryRecord>();
    ThreadDeliveries() {
        std::lock_guard lock(deliveryRecords().mutex);
        deliveryRecords().all.push_back(record);
    }
    ~ThreadDeliveries() {
        deliveriesGone = true;
        std::lock_guard lock(deliveryRecords().mutex);
        std::erase(deliveryRecords().all, record);
    }
};

DeliveryRecord& threadRecord() {
    if (deliveriesGone) return lateRecord;
    thread_local ThreadDeliveries deliveries;
    return *deliveries.record;
}

// Posts in progress on every thread. A removal that sees none after unlinking needs no barrier: a
// post that starts later takes its lists under the lock, after the removal marked the observer.
std::atomic<int> postsInProgress{0};

} // namespace

// Observers are indexed by name, so a post touches only the observers of its name and those of
// every name. A post takes a snapshot of the two lists (two reference counts, under the lock) and
// delivers without the lock, so blocks may add and remove observers and post again. Lists are
// copied on write only while a post holds them, and removed entries are marked and compacted
// later, so neither adding nor removing costs a copy per observer.
struct NotificationCenter::State {
    struct Entry {
        ObserverToken token = 0;
        const void* owner = nullptr;
        std::string name;
        const void* object = nullptr;
        Block block;
        // Set under the lock when the observer is removed; read by deliveries without it.
        std::atomic<bool> removed{false};
    };
    using EntryPtr = std::shared_ptr<Entry>;

    struct List {
        std::vector<EntryPtr> entries; // in the order added, so tokens ascend
        std::size_t dead = 0;          // entries marked removed but still in `entries`
        // Posts reading `entries` now. Counted up under the lock and down with release when the
        // post is done, so a change made in place after seeing none follows the reads (the
        // shared_ptr's use_count is read relaxed and orders nothing).
        std::atomic<int> readers{0};
    };
    using ListPtr = std::shared_ptr<List>;

    // Whether a post still reads the list; the lock is held.
    static bool held(const List& list) { return list.readers.load(std::memory_order_acquire) > 0; }

    mutable std::mutex mutex;
    std::unordered_map<std::string, ListPtr, StringHash, std::equal_to<>> byName; // "" = every name
    std::unordered_map<ObserverToken, EntryPtr> byToken;
    std::unordered_map<const void*, std::vector<Entry*>> byOwner;
    ObserverToken nextToken = 1;

    // The list of `name`, safe to change in place: copied first (without its dead entries) when
    // a post still holds it.
    List& writableList(const std::string& name) {
        ListPtr& slot = byName[name];
        if (!slot)
            slot = std::make_shared<List>();
        else if (held(*slot))
            slot = compactedCopy(*slot);
        return *slot;
    }

    static ListPtr compactedCopy(const List& list) {
        auto copy = std::make_shared<List>();
        copy->entries.reserve(list.entries.size() - list.dead);
        for (const EntryPtr& e : list.entries)
            if (!e->removed.load(std::memory_order_relaxed)) copy->entries.push_back(e);
        return copy;
    }

    // Takes the entry out of every index (the lock is held), the owner index too unless the caller
    // updates that itself. Returns the entry so the caller can wait for its deliveries after
    // unlocking.
    EntryPtr unlink(Entry* entry, bool fromOwnerIndex = true) {
        auto found = byToken.find(entry->token);
        if (found == byToken.end()) return nullptr;
        EntryPtr kept = std::move(found->second);
        byToken.erase(found);
        kept->removed.store(true);

        auto owned = fromOwnerIndex ? byOwner.find(kept->owner) : byOwner.end();
        if (owned != byOwner.end()) {
            std::erase(owned->second, kept.get());
            if (owned->second.empty()) byOwner.erase(owned);
        }

        auto named = byName.find(kept->name);
        if (named != byName.end()) {
            ListPtr& list = named->second;
            ++list->dead;
            if (list->dead == list->entries.size()) {
                byName.erase(named);
            } else if (list->dead * 2 > list->entries.size()) {
                if (held(*list)) {
                    list = compactedCopy(*list);
                } else {
                    std::erase_if(list->entries, [](const EntryPtr& e) { return e->removed.load(); });
                    list->dead = 0;
                }
            }
        }
        return kept;
    }

    // After unlocking: the removed observers are not called any more once this returns, unless
    // the removal is made inside a delivery: then it does not wait for other threads, since two
    // threads each removing the observer the other is calling would wait for each other for ever.
    // Blocks are released here when that is safe, so what they hold does not outlive the removal.
    static void finishRemoval(std::vector<EntryPtr>& removed) {
        if (removed.empty() || threadRecord().depth > 0) return;
        if (postsInProgress.load() > 0) {
            heavyBarrier();
            std::vector<std::shared_ptr<DeliveryRecord>> records;
            {
                std::lock_guard lock(deliveryRecords().mutex);
                records = deliveryRecords().all;
            }
            for (const auto& record : records)
                for (auto& slot : record->calling)
                    for (const EntryPtr& e : removed)
                        if (slot.load(std::memory_order_acquire) == e.get())
                            waitUntilLeft(*record, slot, e.get());
        }
        for (const EntryPtr& e : removed)
            e->block = nullptr;
    }

    static void waitUntilLeft(DeliveryRecord& record, std::atomic<const void*>& slot, const void* entry) {
        record.waiters.fetch_add(1);
        heavyBarrier(); // pairs with the delivery's check of `waiters` after it leaves the slot
        while (slot.load(std::memory_order_acquire) == entry)
            slot.wait(entry, std::memory_order_acquire);
        record.waiters.fetch_sub(1);
    }

    // Calls one observer for a post running at `level` of this thread's record.
    static void deliver(Entry& entry, const Notification& notification, DeliveryRecord& record,
                        std::atomic<const void*>& slot, bool expedited) {
        if (entry.object && entry.object != notification.object) return;
        slot.store(&entry, std::memory_order_relaxed);
        lightBarrier(expedited);
        struct Leave {
            DeliveryRecord& record;
            std::atomic<const void*>& slot;
            bool expedited;
            ~Leave() {
                slot.store(nullptr, std::memory_order_release);
                lightBarrier(expedited);
                if (record.waiters.load(std::memory_order_relaxed) > 0) slot.notify_all();
            }
        } leave{record, slot, expedited};
        if (entry.removed.load(std::memory_order_relaxed)) return;
        entry.block(notification);
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: objects torn down at exit may still remove their observers.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter() : state_(std::make_unique<State>()) {}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(const void* owner, std::string name, const void* object,
                                              Block block) {
    auto entry = std::make_shared<State::Entry>();
    entry->owner = owner;
    entry->object = object;
    entry->block = std::move(block);
    std::lock_guard lock(state_->mutex);
    entry->token = state_->nextToken++;
    entry->name = std::move(name);
    state_->writableList(entry->name).entries.push_back(entry);
    state_->byOwner[owner].push_back(entry.get());
    state_->byToken.emplace(entry->token, entry);
    return entry->token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::vector<State::EntryPtr> removed;
    {
        std::lock_guard lock(state_->mutex);
        auto found = state_->byToken.find(token);
        if (found == state_->byToken.end()) return;
        removed.push_back(state_->unlink(found->second.get()));
    }
    State::finishRemoval(removed);
}

void NotificationCenter::removeObserver(const void* owner) {
    removeObserver(owner, {}, nullptr);
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name, const void* object) {
    std::vector<State::EntryPtr> removed;
    {
        std::lock_guard lock(state_->mutex);
        auto owned = state_->byOwner.find(owner);
        if (owned == state_->byOwner.end()) return;
        std::vector<State::Entry*> matching;
        std::erase_if(owned->second, [&](State::Entry* e) {
            bool match = (name.empty() || e->name == name) && (!object || e->object == object);
            if (match) matching.push_back(e);
            return match;
        });
        if (owned->second.empty()) state_->byOwner.erase(owned);
        for (State::Entry* e : matching)
            removed.push_back(state_->unlink(e, false));
    }
    State::finishRemoval(removed);
}

void NotificationCenter::post(const Notification& notification) {
    // Counted before the lists are taken, so a removal that unlinks after this sees the post.
    postsInProgress.fetch_add(1);
    struct Done {
        ~Done() { postsInProgress.fetch_sub(1); }
    } done;
    State::ListPtr named, all;
    {
        std::lock_guard lock(state_->mutex);
        if (!notification.name.empty()) {
            auto it = state_->byName.find(notification.name);
            if (it != state_->byName.end()) named = it->second;
        }
        auto it = state_->byName.find(std::string_view());
        if (it != state_->byName.end()) all = it->second;
        for (const auto& list : {named, all})
            if (list) list->readers.fetch_add(1, std::memory_order_relaxed);
    }
    struct Read {
        const State::ListPtr& named;
        const State::ListPtr& all;
        ~Read() {
            for (const auto& list : {named, all})
                if (list) list->readers.fetch_sub(1, std::memory_order_release);
        }
    } read{named, all};
    if (!named && !all) return;

    DeliveryRecord& record = threadRecord();
    FND_ASSERT(record.depth < DeliveryRecord::kLevels,
               "notifications posted from observers nested too deeply");
    std::atomic<const void*>& slot = record.calling[record.depth];
    struct Level {
        DeliveryRecord& record;
        Level(DeliveryRecord& r) : record(r) { ++record.depth; }
        ~Level() { --record.depth; }
    } level(record);
    const bool expedited = expeditedBarriers();

    static const std::vector<State::EntryPtr> none;
    const auto& a = named ? named->entries : none;
    const auto& b = all ? all->entries : none;
    // Both lists ascend by token (the order observers were added): merge them.
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        bool takeA = j == b.size() || (i < a.size() && a[i]->token < b[j]->token);
        State::deliver(takeA ? *a[i++] : *b[j++], notification, record, slot, expedited);
    }
}

void NotificationCenter::post(std::string name, const void* object, Dictionary userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->byToken.size();
}

void NotificationCenter::resetForTesting() {
    NotificationCenter& center = defaultCenter();
    std::vector<State::EntryPtr> removed;
    {
        std::lock_guard lock(center.state_->mutex);
        for (auto& [token, entry] : center.state_->byToken) {
            entry->removed.store(true);
            removed.push_back(entry);
        }
        center.state_->byToken.clear();
        center.state_->byOwner.clear();
        center.state_->byName.clear();
    }
    State::finishRemoval(removed);
}

} // namespace fnd
