#pragma once
// A target and the action to send it: what a control calls when it is tapped, a settings item when
// its value changes. The target is held weakly: once it is gone, invoking does nothing.
//
// Three forms:
//   TargetAction(controller, "done:", &Controller::done)         member taking the sender (any
//                                                                 Object type; cast, null if not)
//   TargetAction(controller, "reload", &Controller::reload)      member taking nothing
//   TargetAction(object, "itemChanged:")                         a registered method of the
//                                                                 target's class, found by selector
// The selector names the action in every form, so a pair can be found and removed again
// (matches()).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Selector.h"

#include <functional>
#include <memory>

namespace fnd {

class TargetAction {
public:
    TargetAction() = default;

    template <class T>
    TargetAction(const std::shared_ptr<T>& target, Selector selector, void (T::*action)())
        : target_(target), address_(target.get()), selector_(std::move(selector)),
          call_([action](void* t, Object*) {
              (static_cast<T*>(t)->*action)();
              return true;
          }) {}

    template <class T, class Sender>
    requires std::is_base_of_v<Object, Sender> TargetAction(const std::shared_ptr<T>& target,
                                                            Selector selector, void (T::*action)(Sender*))
        : target_(target), address_(target.get()), selector_(std::move(selector)),
          call_([action](void* t, Object* sender) {
              (static_cast<T*>(t)->*action)(dynamic_cast<Sender*>(sender));
              return true;
          }) {}

    // Any callable taking the target and the sender.
    template <class T>
    TargetAction(const std::shared_ptr<T>& target, Selector selector, std::function<void(T&, Object*)> action)
        : target_(target), address_(target.get()), selector_(std::move(selector)),
          call_([action = std::move(action)](void* t, Object* sender) {
              action(*static_cast<T*>(t), sender);
              return true;
          }) {}

    // Through the registry: the selector takes the sender ("changed:", passed as fnd::Object*, so
    // the method may take any Object subclass pointer or shared_ptr) or nothing ("changed").
    TargetAction(const std::shared_ptr<Object>& target, Selector selector);

    // Sends the action to the target with the sender. False when there is no target any more, or
    // (registry form) when the target's class has no such method or refuses the sender.
    bool invoke(Object* sender = nullptr) const;

    bool isEmpty() const { return !call_; }
    bool isTargetAlive() const { return !target_.expired(); }
    // The target's address, for identity only (it may be gone).
    const void* targetAddress() const { return address_; }
    const Selector& selector() const { return selector_; }

    // Whether this pair has that target (null matches any) and selector (empty matches any).
    bool matches(const void* target, std::string_view selector = {}) const;

private:
    std::weak_ptr<void> target_;
    const void* address_ = nullptr;
    Selector selector_;
    // Calls the action on the live target; false when it could not.
    std::function<bool(void* target, Object* sender)> call_;
};

} // namespace fnd
