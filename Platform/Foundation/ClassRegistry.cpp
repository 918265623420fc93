#include "Platform/Foundation/ClassRegistry.h"

#include <mutex>

namespace fnd {

// ---- Method

Method::Method(std::string selector, const ClassInfo& owner, std::vector<const std::type_info*> argumentTypes,
               Invoker invoker)
    : selector_(std::move(selector)), owner_(owner), argumentTypes_(std::move(argumentTypes)),
      invoker_(std::move(invoker)) {}

CallResult Method::invoke(Object& receiver, std::span<const std::any> arguments) const {
    CallResult result;
    if (arguments.size() != argumentTypes_.size()) {
        result.status = CallStatus::WrongArgumentCount;
        return result;
    }
    invoker_(receiver, arguments, result);
    return result;
}

// ---- ClassInfo

ClassInfo::ClassInfo(ClassRegistry& registry, std::string name, std::string superclassName)
    : registry_(registry), name_(std::move(name)), superclassName_(std::move(superclassName)) {}

const ClassInfo* ClassInfo::superclass() const {
    if (const ClassInfo* known = superclass_.load(std::memory_order_acquire)) return known;
    if (superclassName_.empty()) return nullptr;
    // A class may be registered before its superclass (registration by name); resolve on need.
    const ClassInfo* found = registry_.classNamed(superclassName_);
    if (found) superclass_.store(found, std::memory_order_release);
    return found;
}

bool ClassInfo::isSubclassOf(const ClassInfo& ancestor) const {
    for (const ClassInfo* c = this; c; c = c->superclass())
        if (c == &ancestor) return true;
    return false;
}

bool ClassInfo::isSubclassOf(std::string_view ancestorName) const {
    for (const ClassInfo* c = this; c; c = c->superclass())
        if (c->name_ == ancestorName) return true;
    return false;
}

const Method* ClassInfo::method(std::string_view selector) const {
    // Resolve the chain first: superclass() may take the registry's lock itself.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->superclass())
        chain.push_back(c);
    std::shared_lock lock(registry_.mutex_);
    for (const ClassInfo* c : chain) {
        auto it = c->methods_.find(selector);
        if (it != c->methods_.end()) return it->second.get();
    }
    return nullptr;
}

std::vector<std::string> ClassInfo::ownSelectors() const {
    std::shared_lock lock(registry_.mutex_);
    std::vector<std::string> names;
    names.reserve(methods_.size());
    for (const auto& [name, method] : methods_)
        names.push_back(name);
    return names;
}

std::shared_ptr<Object> ClassInfo::create() const {
    Factory factory;
    {
        std::shared_lock lock(registry_.mutex_);
        factory = factory_;
    }
    return factory ? factory() : nullptr;
}

bool ClassInfo::hasFactory() const {
    std::shared_lock lock(registry_.mutex_);
    return static_cast<bool>(factory_);
}

void ClassInfo::setFactory(Factory factory) {
    std::unique_lock lock(registry_.mutex_);
    factory_ = std::move(factory);
}

std::shared_ptr<Object> ClassInfo::decode(Coder& coder) const {
    DecodingFactory factory;
    {
        std::shared_lock lock(registry_.mutex_);
        factory = decodingFactory_;
    }
    return factory ? factory(coder) : nullptr;
}

bool ClassInfo::hasDecodingFactory() const {
    std::shared_lock lock(registry_.mutex_);
    return static_cast<bool>(decodingFactory_);
}

void ClassInfo::setDecodingFactory(DecodingFactory factory) {
    std::unique_lock lock(registry_.mutex_);
    decodingFactory_ = std::move(factory);
}

const Method& ClassInfo::addMethod(std::string_view selector,
                                   std::vector<const std::type_info*> argumentTypes,
                                   Method::Invoker invoker) {
    FND_ASSERT(Selector(selector).argumentCount() == static_cast<int>(argumentTypes.size()),
               "selector " + std::string(selector) + " of " + name_ + " takes " +
                   std::to_string(Selector(selector).argumentCount()) + " arguments, its method " +
                   std::to_string(argumentTypes.size()));
    std::unique_lock lock(registry_.mutex_);
    auto [it, added] = methods_.try_emplace(std::string(selector));
    if (!added) {
        lock.unlock();
        FND_ASSERT(false, "selector " + std::string(selector) + " registered twice on " + name_);
        return *it->second;
    }
    it->second = std::make_unique<Method>(it->first, *this, std::move(argumentTypes), std::move(invoker));
    return *it->second;
}

// ---- ClassRegistry

ClassRegistry& ClassRegistry::shared() {
    // Never destroyed: objects destroyed at exit may still ask for their class.
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

ClassRegistry::ClassRegistry() = default;
ClassRegistry::~ClassRegistry() = default;

ClassInfo& ClassRegistry::registerClass(std::string_view name, std::string_view superclassName) {
    FND_ASSERT(!name.empty(), "a class needs a name");
    FND_ASSERT(name != superclassName, "class " + std::string(name) + " would be its own ancestor");
    std::unique_lock lock(mutex_);
    auto it = classes_.find(name);
    if (it != classes_.end()) {
        ClassInfo& existing = *it->second;
        if (existing.superclassName_ != superclassName) {
            lock.unlock();
            FND_ASSERT(false, "class " + std::string(name) + " registered again under another superclass");
        }
        return existing;
    }
    // A chain that leads back to the new name would make every "kind of" question loop.
    for (auto up = classes_.find(superclassName); up != classes_.end();
         up = classes_.find(up->second->superclassName_)) {
        if (up->second->superclassName_ == name) {
            lock.unlock();
            FND_ASSERT(false, "class " + std::string(name) + " would be its own ancestor");
            return *up->second;
        }
    }
    auto info =
        std::unique_ptr<ClassInfo>(new ClassInfo(*this, std::string(name), std::string(superclassName)));
    ClassInfo& result = *info;
    classes_.emplace(result.name_, std::move(info));
    return result;
}

ClassInfo& ClassRegistry::defineClass(std::string_view name, const ClassInfo* superclass) {
    FND_ASSERT(!name.empty(), "a class needs a name");
    FND_ASSERT(!superclass || &superclass->registry_ == this, "a class and its superclass share a registry");
    std::unique_lock lock(mutex_);
    auto it = classes_.find(name);
    if (it != classes_.end()) {
        lock.unlock();
        FND_ASSERT(false, "class " + std::string(name) + " registered twice");
        return *it->second;
    }
    auto info = std::unique_ptr<ClassInfo>(
        new ClassInfo(*this, std::string(name), superclass ? superclass->name_ : std::string()));
    info->superclass_.store(superclass, std::memory_order_release);
    ClassInfo& result = *info;
    classes_.emplace(result.name_, std::move(info));
    return result;
}

const ClassInfo* ClassRegistry::classNamed(std::string_view name) const {
    std::shared_lock lock(mutex_);
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ClassRegistry::classNames() const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> names;
    names.reserve(classes_.size());
    for (const auto& [name, info] : classes_)
        names.push_back(name);
    return names;
}

} // namespace fnd
