#pragma once
// Stands in for the platform's in-memory object cache: entries by text key, each with a cost; when
// the sum of the costs passes the total cost limit, the entries used least recently go first. A
// lookup counts as a use. A limit of 0 means no limit; an entry that alone costs more than the
// limit is not kept.
//
// Safe on every thread: one lock guards the entries, and values are handed out as copies (shared
// pointers), so an evicted value stays alive for whoever still holds it.

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace fnd {

template <typename Value>
class Cache {
public:
    explicit Cache(std::string name = {}) : name_(std::move(name)) {}
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    std::string name() const {
        std::lock_guard lock(lock_);
        return name_;
    }
    void setName(std::string name) {
        std::lock_guard lock(lock_);
        name_ = std::move(name);
    }
    std::size_t totalCostLimit() const {
        std::lock_guard lock(lock_);
        return limit_;
    }
    void setTotalCostLimit(std::size_t limit) {
        std::lock_guard lock(lock_);
        limit_ = limit;
        evict();
    }

    // The value under the key, else a default-made one (null for pointers).
    Value objectForKey(const std::string& key) {
        std::lock_guard lock(lock_);
        auto found = index_.find(key);
        if (found == index_.end()) return Value();
        order_.splice(order_.begin(), order_, found->second);
        return found->second->value;
    }
    bool contains(const std::string& key) const {
        std::lock_guard lock(lock_);
        return index_.count(key) != 0;
    }
    void setObject(const std::string& key, Value value, std::size_t cost = 0) {
        std::lock_guard lock(lock_);
        if (auto found = index_.find(key); found != index_.end()) drop(found);
        order_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        total_ += cost;
        evict();
    }
    void removeObjectForKey(const std::string& key) {
        std::lock_guard lock(lock_);
        if (auto found = index_.find(key); found != index_.end()) drop(found);
    }
    void removeAllObjects() {
        std::lock_guard lock(lock_);
        order_.clear();
        index_.clear();
        total_ = 0;
    }
    std::size_t totalCost() const {
        std::lock_guard lock(lock_);
        return total_;
    }
    std::size_t count() const {
        std::lock_guard lock(lock_);
        return index_.size();
    }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    using Order = std::list<Entry>;

    void drop(typename std::unordered_map<std::string, typename Order::iterator>::iterator found) {
        total_ -= found->second->cost;
        order_.erase(found->second);
        index_.erase(found);
    }
    void evict() {
        while (limit_ != 0 && total_ > limit_ && !order_.empty()) drop(index_.find(order_.back().key));
    }

    mutable std::mutex lock_;
    std::string name_;
    std::size_t limit_ = 0;
    std::size_t total_ = 0;
    Order order_; // most recently used first
    std::unordered_map<std::string, typename Order::iterator> index_;
};

} // namespace fnd
