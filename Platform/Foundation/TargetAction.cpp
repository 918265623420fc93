#include "Platform/Foundation/TargetAction.h"

namespace fnd {

TargetAction::TargetAction(const std::shared_ptr<Object>& target, Selector selector)
    : target_(target), address_(target.get()), selector_(std::move(selector)) {
    call_ = [sel = selector_](void* t, Object* sender) {
        auto* object = static_cast<Object*>(t);
        if (sel.argumentCount() == 0) return object->perform(sel.name()).ok();
        return object->perform(sel.name(), {sender}).ok();
    };
}

bool TargetAction::invoke(Object* sender) const {
    if (!call_) return false;
    // Holding the target for the call keeps it alive even if the action drops the last owner.
    std::shared_ptr<void> target = target_.lock();
    if (!target) return false;
    return call_(target.get(), sender);
}

bool TargetAction::matches(const void* target, std::string_view selector) const {
    return (!target || target == address_) && (selector.empty() || selector == selector_.name());
}

} // namespace fnd
