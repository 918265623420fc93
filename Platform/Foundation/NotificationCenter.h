#pragma once
// Named notifications, delivered synchronously on the posting thread to every observer whose
// name and sender filter match, in the order the observers were added.
// Thread-safe; an observer removed (on any thread) is not called after removeObserver returns.
// The one exception: a removal made from inside a block (during a delivery) does not wait for a
// delivery of the removed observer that another thread has already begun. Observers added during
// a post are not called by that post.
// Posting costs the observers of that name and of every name, however many others there are.
// A block may be copied (when observers are added while a post is delivering), so it should keep
// its state behind a pointer rather than in a mutable lambda. What a removed observer's block
// holds is released when the removal returns, or when the posts delivering at that moment end.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fnd {

struct Notification {
    std::string name;
    // The sender: identity only, compared by address. Observers that know the sender's type by the
    // notification's name may cast it back; it is valid for the duration of the delivery.
    const void* object = nullptr;
    Dictionary userInfo;
};

using ObserverToken = std::uint64_t;

class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `owner` groups observers so an object can remove all of its own at once (usually `this`).
    // An empty `name` observes every notification; a null `object` accepts any sender.
    ObserverToken addObserver(const void* owner, std::string name, const void* object, Block block);

    void removeObserver(ObserverToken token);
    // Removes the owner's observers, optionally only those of one name (and sender). An empty name
    // matches every name, a null object every sender filter.
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, std::string_view name, const void* object = nullptr);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, Dictionary userInfo = {});

    // Number of registered observers (for tests and benchmarks).
    std::size_t observerCount() const;

    static void resetForTesting();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace fnd
