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
#include <utility>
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
template <bool Expedited>
inline void lightBarrier() {
    if constexpr (Expedited)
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
// every name. A name's observers lie one after another in its list, each with its block, so a post
// walks memory in order rather than visiting an allocation per observer. A post takes the two
// lists (two reference counts, under the lock) and delivers without the lock, so blocks may add
// and remove observers and post again. While a post reads a list, nothing in it moves: an observer
// added then goes after the end the post saw (or into a copy of the list, when the list is full),
// and one removed is only marked; the list is compacted, and the blocks of removed observers
// released, once no post reads it.
struct NotificationCenter::State {
    // What the indexes know of an observer. Shared by its slot in every copy of its name's list, so
    // a post of a list that was copied since (superseded) can still see the observer's removal.
    struct Observer {
        std::atomic<int> refs{0};
        ObserverToken token = 0;
        const void* owner = nullptr;
        std::string name;
        const void* object = nullptr;
        // Set under the lock when the observer is removed; read by deliveries without it.
        std::atomic<bool> removed{false};
    };

    class ObserverRef {
    public:
        ObserverRef() = default;
        explicit ObserverRef(Observer* o) : o_(o) { retain(); }
        ObserverRef(const ObserverRef& other) : o_(other.o_) { retain(); }
        ObserverRef(ObserverRef&& other) noexcept : o_(std::exchange(other.o_, nullptr)) {}
        ObserverRef& operator=(ObserverRef other) noexcept {
            std::swap(o_, other.o_);
            return *this;
        }
        ~ObserverRef() {
            if (o_ && o_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete o_;
        }
        Observer* get() const { return o_; }
        Observer* operator->() const { return o_; }

    private:
        void retain() {
            if (o_) o_->refs.fetch_add(1, std::memory_order_relaxed);
        }
        Observer* o_ = nullptr;
    };

    // An observer in its name's list: what a delivery reads, next to its neighbours'.
    struct Slot {
        ObserverToken token = 0;
        const void* object = nullptr;
        ObserverRef observer;
        // The removal, marked here in the list that is current when the observer is removed.
        std::atomic<bool> removed{false};
        Block block;

        Slot(ObserverRef o, Block b) : token(o->token), object(o->object), observer(std::move(o)), block(std::move(b)) {}
        Slot(const Slot& other)
            : token(other.token), object(other.object), observer(other.observer),
              removed(other.removed.load(std::memory_order_relaxed)), block(other.block) {}
        Slot(Slot&& other) noexcept
            : token(other.token), object(other.object), observer(std::move(other.observer)),
              removed(other.removed.load(std::memory_order_relaxed)), block(std::move(other.block)) {}
        Slot& operator=(Slot&& other) noexcept {
            token = other.token;
            object = other.object;
            observer = std::move(other.observer);
            removed.store(other.removed.load(std::memory_order_relaxed), std::memory_order_relaxed);
            block = std::move(other.block);
            return *this;
        }
    };

    struct List {
        std::vector<Slot> slots; // in the order added, so tokens ascend
        std::size_t dead = 0;    // slots marked removed but still in `slots`
        // Posts reading `slots` now. Counted up under the lock and down with release when the post
        // is done, so a change made in place after seeing none follows the reads.
        std::atomic<int> readers{0};
        // Replaced in the index by a copy (or taken out of it); its posts check removals in the
        // observers' shared records, since later removals mark only the current list.
        std::atomic<bool> superseded{false};
        // Slots were removed while posts read the list: the last of them compacts it.
        std::atomic<bool> sweep{false};
    };
    using ListPtr = std::shared_ptr<List>;

    // Whether a post still reads the list; the lock is held.
    static bool held(const List& list) { return list.readers.load(std::memory_order_acquire) > 0; }

    mutable std::mutex mutex;
    std::unordered_map<std::string, ListPtr, StringHash, std::equal_to<>> byName; // "" = every name
    std::unordered_map<ObserverToken, ObserverRef> byToken;
    std::unordered_map<const void*, std::vector<Observer*>> byOwner;
    ObserverToken nextToken = 1;

    // What a removal leaves to do after unlocking: wait for deliveries of the observers in
    // progress on other threads, then release the blocks taken out of the lists.
    struct Removal {
        std::vector<ObserverRef> observers;
        std::vector<Block> blocks;
    };

    // Appends to the list of `name` (the lock is held). A post reading the list keeps reading the
    // slots it saw: a full list is copied first, without its removed slots.
    void append(const std::string& name, ObserverRef observer, Block block) {
        ListPtr& list = byName[name];
        if (!list) {
            list = std::make_shared<List>();
        } else if (held(*list) && list->slots.size() == list->slots.capacity()) {
            auto copy = std::make_shared<List>();
            copy->slots.reserve(2 * (list->slots.size() - list->dead) + 1);
            for (const Slot& s : list->slots)
                if (!s.removed.load(std::memory_order_relaxed)) copy->slots.push_back(s);
            list->superseded.store(true, std::memory_order_relaxed);
            list = std::move(copy);
        }
        list->slots.emplace_back(std::move(observer), std::move(block));
    }

    // Takes the removed slots' blocks out into `removal` and drops the slots; no post reads the list.
    static void compact(List& list, Removal& removal) {
        std::erase_if(list.slots, [&](Slot& s) {
            if (!s.removed.load(std::memory_order_relaxed)) return false;
            if (s.block) removal.blocks.push_back(std::exchange(s.block, nullptr));
            return true;
        });
        list.dead = 0;
        list.sweep.store(false, std::memory_order_relaxed);
    }

    // Takes the observer out of every index (the lock is held), the owner index too unless the
    // caller updates that itself, and records in `removal` what is left to do after unlocking.
    void unlink(Observer* observer, Removal& removal, bool fromOwnerIndex = true) {
        auto found = byToken.find(observer->token);
        if (found == byToken.end()) return;
        ObserverRef kept = std::move(found->second);
        byToken.erase(found);
        kept->removed.store(true);

        auto owned = fromOwnerIndex ? byOwner.find(kept->owner) : byOwner.end();
        if (owned != byOwner.end()) {
            std::erase(owned->second, kept.get());
            if (owned->second.empty()) byOwner.erase(owned);
        }

        auto named = byName.find(kept->name);
        if (named != byName.end()) {
            List& list = *named->second;
            auto slot = std::lower_bound(list.slots.begin(), list.slots.end(), kept->token,
                                         [](const Slot& s, ObserverToken t) { return s.token < t; });
            if (slot != list.slots.end() && slot->token == kept->token) {
                slot->removed.store(true);
                ++list.dead;
                if (held(list)) {
                    // The posts reading the list may be calling this block: the last compacts.
                    list.sweep.store(true, std::memory_order_relaxed);
                    if (list.dead == list.slots.size()) {
                        list.superseded.store(true, std::memory_order_relaxed);
                        byName.erase(named);
                    }
                } else {
                    removal.blocks.push_back(std::exchange(slot->block, nullptr));
                    if (list.dead * 2 > list.slots.size()) compact(list, removal);
                    if (list.slots.empty()) byName.erase(named);
                }
            }
        }
        removal.observers.push_back(std::move(kept));
    }

    // After the last post reading `list` is done: compacts it if removals were left to it and it is
    // still the list of its name. The blocks are released after unlocking.
    void sweepAfterPost(const ListPtr& list) {
        Removal removal;
        {
            std::lock_guard lock(mutex);
            if (held(*list) || list->superseded.load(std::memory_order_relaxed)) return;
            compact(*list, removal);
        }
    }

    // After unlocking: the removed observers are not called any more once this returns, unless
    // the removal is made inside a delivery: then it does not wait for other threads, since two
    // threads each removing the observer the other is calling would wait for each other for ever.
    // The blocks taken out of the lists are released last, so what they hold does not outlive the
    // removal (a block still in a list a post reads goes when the last such post is done).
    static void finishRemoval(Removal& removal) {
        if (removal.observers.empty() || threadRecord().depth > 0) return;
        if (postsInProgress.load() > 0) {
            heavyBarrier();
            std::vector<std::shared_ptr<DeliveryRecord>> records;
            {
                std::lock_guard lock(deliveryRecords().mutex);
                records = deliveryRecords().all;
            }
            for (const auto& record : records)
                for (auto& slot : record->calling)
                    for (const ObserverRef& o : removal.observers)
                        if (slot.load(std::memory_order_acquire) == o.get())
                            waitUntilLeft(*record, slot, o.get());
        }
        removal.blocks.clear();
    }

    static void waitUntilLeft(DeliveryRecord& record, std::atomic<const void*>& slot, const void* observer) {
        record.waiters.fetch_add(1);
        heavyBarrier(); // pairs with the delivery's check of `waiters` after it leaves the slot
        while (slot.load(std::memory_order_acquire) == observer)
            slot.wait(observer, std::memory_order_acquire);
        record.waiters.fetch_sub(1);
    }

    // Calls one observer of `list` for a post running at `slot`'s level of this thread's record.
    // Inline in the post's loop, with the barrier's kind fixed, so nothing else is reloaded.
    template <bool Expedited>
    static inline void deliver(Slot& entry, const List& list, const Notification& notification,
                               DeliveryRecord& record, std::atomic<const void*>& slot) {
        if (entry.object && entry.object != notification.object) return;
        Observer* observer = entry.observer.get();
        slot.store(observer, std::memory_order_relaxed);
        lightBarrier<Expedited>();
        const bool removed =
            entry.removed.load(std::memory_order_relaxed) ||
            (list.superseded.load(std::memory_order_relaxed) && observer->removed.load(std::memory_order_relaxed));
        if (!removed) {
            try {
                entry.block(notification);
            } catch (...) {
                leave<Expedited>(record, slot);
                throw;
            }
        }
        leave<Expedited>(record, slot);
    }

    template <bool Expedited>
    static inline void leave(DeliveryRecord& record, std::atomic<const void*>& slot) {
        slot.store(nullptr, std::memory_order_release);
        lightBarrier<Expedited>();
        if (record.waiters.load(std::memory_order_relaxed) > 0) slot.notify_all();
    }

    // Delivers to the first `namedCount` slots of `named` and `allCount` of `all`, in the order the
    // observers were added: both lists ascend by token, so they are merged.
    template <bool Expedited>
    static void deliverAll(const List* named, Slot* namedSlots, std::size_t namedCount, const List* all,
                           Slot* allSlots, std::size_t allCount, const Notification& notification,
                           DeliveryRecord& record, std::atomic<const void*>& slot) {
        if (!allCount) {
            for (std::size_t i = 0; i < namedCount; ++i)
                deliver<Expedited>(namedSlots[i], *named, notification, record, slot);
            return;
        }
        std::size_t i = 0, j = 0;
        while (i < namedCount || j < allCount) {
            if (j == allCount || (i < namedCount && namedSlots[i].token < allSlots[j].token))
                deliver<Expedited>(namedSlots[i++], *named, notification, record, slot);
            else
                deliver<Expedited>(allSlots[j++], *all, notification, record, slot);
        }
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
    auto* observer = new State::Observer;
    observer->owner = owner;
    observer->object = object;
    observer->name = std::move(name);
    State::ObserverRef ref(observer);
    std::lock_guard lock(state_->mutex);
    observer->token = state_->nextToken++;
    state_->byOwner[owner].push_back(observer);
    state_->byToken.emplace(observer->token, ref);
    state_->append(observer->name, std::move(ref), std::move(block));
    return observer->token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    State::Removal removal;
    {
        std::lock_guard lock(state_->mutex);
        auto found = state_->byToken.find(token);
        if (found == state_->byToken.end()) return;
        state_->unlink(found->second.get(), removal);
    }
    State::finishRemoval(removal);
}

void NotificationCenter::removeObserver(const void* owner) {
    removeObserver(owner, {}, nullptr);
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name, const void* object) {
    State::Removal removal;
    {
        std::lock_guard lock(state_->mutex);
        auto owned = state_->byOwner.find(owner);
        if (owned == state_->byOwner.end()) return;
        std::vector<State::Observer*> matching;
        std::erase_if(owned->second, [&](State::Observer* o) {
            bool match = (name.empty() || o->name == name) && (!object || o->object == object);
            if (match) matching.push_back(o);
            return match;
        });
        if (owned->second.empty()) state_->byOwner.erase(owned);
        for (State::Observer* o : matching)
            state_->unlink(o, removal, false);
    }
    State::finishRemoval(removal);
}

void NotificationCenter::post(const Notification& notification) {
    // Counted before the lists are taken, so a removal that unlinks after this sees the post.
    postsInProgress.fetch_add(1);
    struct Done {
        ~Done() { postsInProgress.fetch_sub(1); }
    } done;
    // Each list with the slots this post delivers to: those there when it started.
    struct Taken {
        State::ListPtr list;
        State::Slot* slots = nullptr;
        std::size_t count = 0;
    } named, all;
    {
        std::lock_guard lock(state_->mutex);
        auto take = [](Taken& taken, const State::ListPtr& list) {
            taken.list = list;
            taken.slots = list->slots.data();
            taken.count = list->slots.size();
            list->readers.fetch_add(1, std::memory_order_relaxed);
        };
        if (!notification.name.empty()) {
            auto it = state_->byName.find(notification.name);
            if (it != state_->byName.end()) take(named, it->second);
        }
        auto it = state_->byName.find(std::string_view());
        if (it != state_->byName.end()) take(all, it->second);
    }
    struct Read {
        State& state;
        Taken& named;
        Taken& all;
        ~Read() {
            for (Taken* taken : {&named, &all})
                if (taken->list && taken->list->readers.fetch_sub(1, std::memory_order_release) == 1 &&
                    taken->list->sweep.load(std::memory_order_relaxed))
                    state.sweepAfterPost(taken->list);
        }
    } read{*state_, named, all};
    if (!named.list && !all.list) return;

    DeliveryRecord& record = threadRecord();
    FND_ASSERT(record.depth < DeliveryRecord::kLevels,
               "notifications posted from observers nested too deeply");
    std::atomic<const void*>& slot = record.calling[record.depth];
    struct Level {
        DeliveryRecord& record;
        Level(DeliveryRecord& r) : record(r) { ++record.depth; }
        ~Level() { --record.depth; }
    } level(record);
    if (expeditedBarriers())
        State::deliverAll<true>(named.list.get(), named.slots, named.count, all.list.get(), all.slots, all.count,
                                notification, record, slot);
    else
        State::deliverAll<false>(named.list.get(), named.slots, named.count, all.list.get(), all.slots, all.count,
                                 notification, record, slot);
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
    State::Removal removal;
    // Released after unlocking, with the blocks of the lists no post reads.
    std::unordered_map<std::string, State::ListPtr, StringHash, std::equal_to<>> lists;
    {
        std::lock_guard lock(center.state_->mutex);
        for (auto& [token, observer] : center.state_->byToken) {
            observer->removed.store(true);
            removal.observers.push_back(std::move(observer));
        }
        for (auto& [name, list] : center.state_->byName)
            list->superseded.store(true, std::memory_order_relaxed);
        center.state_->byToken.clear();
        center.state_->byOwner.clear();
        lists.swap(center.state_->byName);
    }
    State::finishRemoval(removal);
}

} // namespace fnd
