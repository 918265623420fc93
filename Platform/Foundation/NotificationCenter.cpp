#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace fnd {
namespace {

// How many deliveries the current thread is inside. A removal made from inside a delivery does not
// wait for other threads' deliveries of the removed observer: two threads each removing the
// observer the other is delivering to would otherwise wait for each other for ever.
thread_local int deliveryDepth = 0;

struct DepthGuard {
    DepthGuard() { ++deliveryDepth; }
    ~DepthGuard() { --deliveryDepth; }
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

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
        // Removal and delivery meet here without a lock: a delivery announces itself in
        // `inFlight` and then checks `removed`; a removal sets `removed` and then waits for
        // `inFlight` to drain. Sequentially consistent, so one of the two always sees the other.
        std::atomic<bool> removed{false};
        std::atomic<int> inFlight{0};
    };
    using EntryPtr = std::shared_ptr<Entry>;

    struct List {
        std::vector<EntryPtr> entries; // in the order added, so tokens ascend
        std::size_t dead = 0;          // entries marked removed but still in `entries`
    };
    using ListPtr = std::shared_ptr<List>;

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
        else if (slot.use_count() > 1)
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
                if (list.use_count() > 1) {
                    list = compactedCopy(*list);
                } else {
                    std::erase_if(list->entries, [](const EntryPtr& e) { return e->removed.load(); });
                    list->dead = 0;
                }
            }
        }
        return kept;
    }

    // After unlocking: the removed observers are not called any more once this returns (unless
    // the removal happens inside a delivery; see deliveryDepth). Their blocks are released here
    // when that is safe, so whatever they hold does not outlive the removal.
    static void finishRemoval(std::vector<EntryPtr>& removed) {
        if (deliveryDepth > 0) return;
        for (const EntryPtr& e : removed) {
            for (int n = e->inFlight.load(); n != 0; n = e->inFlight.load())
                e->inFlight.wait(n);
            e->block = nullptr;
        }
    }

    static void deliver(Entry& entry, const Notification& notification) {
        if (entry.object && entry.object != notification.object) return;
        struct InFlight {
            Entry& e;
            explicit InFlight(Entry& entry) : e(entry) { e.inFlight.fetch_add(1); }
            ~InFlight() {
                if (e.inFlight.fetch_sub(1) == 1 && e.removed.load()) e.inFlight.notify_all();
            }
        } inFlight(entry);
        if (entry.removed.load()) return;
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
    State::ListPtr named, all;
    {
        std::lock_guard lock(state_->mutex);
        if (!notification.name.empty()) {
            auto it = state_->byName.find(notification.name);
            if (it != state_->byName.end()) named = it->second;
        }
        auto it = state_->byName.find(std::string_view());
        if (it != state_->byName.end()) all = it->second;
    }
    if (!named && !all) return;

    DepthGuard depth;
    static const std::vector<State::EntryPtr> none;
    const auto& a = named ? named->entries : none;
    const auto& b = all ? all->entries : none;
    // Both lists ascend by token (the order observers were added): merge them.
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        bool takeA = j == b.size() || (i < a.size() && a[i]->token < b[j]->token);
        State::deliver(takeA ? *a[i++] : *b[j++], notification);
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
