#include "Platform/Foundation/Object.h"

#include "Platform/Foundation/ClassRegistry.h"

namespace fnd {

Object::~Object() = default;

const ClassInfo& Object::staticClassInfo() {
    static const ClassInfo& info = ClassRegistry::shared().registerClass("NSObject");
    return info;
}

const ClassInfo& Object::classInfo() const {
    return staticClassInfo();
}

std::string_view Object::className() const {
    return classInfo().name();
}

bool Object::isKindOfClass(std::string_view name) const {
    return classInfo().isSubclassOf(name);
}
bool Object::isKindOfClass(const ClassInfo& cls) const {
    return classInfo().isSubclassOf(cls);
}
bool Object::isMemberOfClass(std::string_view name) const {
    return classInfo().name() == name;
}
bool Object::isMemberOfClass(const ClassInfo& cls) const {
    return &classInfo() == &cls;
}

bool Object::respondsToSelector(std::string_view selector) const {
    return classInfo().instancesRespondToSelector(selector);
}

CallResult Object::perform(std::string_view selector, std::span<const std::any> arguments) {
    const Method* method = classInfo().method(selector);
    if (!method) return CallResult{CallStatus::UnknownSelector, {}, -1};
    return method->invoke(*this, arguments);
}

CallResult Object::perform(std::string_view selector, std::initializer_list<std::any> arguments) {
    return perform(selector, std::span<const std::any>(arguments.begin(), arguments.size()));
}

} // namespace fnd
