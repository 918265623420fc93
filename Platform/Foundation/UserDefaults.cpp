#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Sandbox.h"

#include <memory>

namespace fnd {

namespace {

std::mutex& standardLock() {
    static std::mutex lock;
    return lock;
}

// Destroyed at normal exit, which writes what was never synchronized.
std::unique_ptr<UserDefaults>& standardInstance() {
    static std::unique_ptr<UserDefaults> defaults;
    return defaults;
}

std::string standardPath() {
    std::string identifier = Bundle::mainBundle()->bundleIdentifier().value_or("tamblor");
    return Sandbox::preferencesDirectory() + "/" + identifier + ".plist";
}

} // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard guard(standardLock());
    if (!standardInstance()) standardInstance() = std::make_unique<UserDefaults>(standardPath());
    return *standardInstance();
}

void UserDefaults::resetForTesting() {
    std::unique_ptr<UserDefaults> dropped;
    {
        std::lock_guard guard(standardLock());
        dropped = std::move(standardInstance());
    }
    if (dropped) {
        std::lock_guard guard(dropped->lock_);
        dropped->dirty_ = false; // forgotten, not written
    }
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    if (dirty_) synchronize();
}

void UserDefaults::load() const {
    if (loaded_) return;
    loaded_ = true;
    std::optional<Value> stored = Value::readPlistFile(path_);
    if (stored && stored->dictionary()) values_ = *stored->dictionary();
}

const Value* UserDefaults::find(std::string_view key) const {
    load();
    if (auto found = values_.find(key); found != values_.end()) return &found->second;
    if (auto found = registered_.find(key); found != registered_.end()) return &found->second;
    return nullptr;
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    return value ? *value : Value();
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    if (!value || !value->data()) return std::nullopt;
    return *value->data();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    if (!value) return std::nullopt;
    if (value->string()) return *value->string();
    if (value->isInteger() || value->isBool()) return std::to_string(value->integerValue());
    if (value->isReal()) return format("%@", value->doubleValue());
    return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    if (!value || !value->array()) return std::nullopt;
    return *value->array();
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    return value ? value->integerValue() : 0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    return value && value->boolValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    const Value* value = find(key);
    return value ? value->doubleValue() : 0;
}

void UserDefaults::setObject(Value value, std::string_view key) {
    std::lock_guard guard(lock_);
    load();
    if (value.isNull()) {
        if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    } else {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    dirty_ = true;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard guard(lock_);
    for (const auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard guard(lock_);
    load();
    Dictionary all = registered_;
    for (const auto& [key, value] : values_)
        all.insert_or_assign(key, value);
    return all;
}

bool UserDefaults::synchronize() {
    std::lock_guard guard(lock_);
    if (!dirty_) return true;
    // Settings archives hold the accounts' codes: the file is the owner's alone.
    const Data bytes = Value(values_).toPlistData(Value::Format::Binary);
    if (bytes.empty() || !FileManager::writeData(path_, bytes, true, nullptr, 0600)) return false;
    dirty_ = false;
    return true;
}

} // namespace fnd
