#include "Platform/Foundation/UbiquitousKeyValueStore.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace fnd {

namespace {

std::mutex& defaultLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<UbiquitousKeyValueStore>& defaultInstance() {
    static std::unique_ptr<UbiquitousKeyValueStore> store;
    return store;
}

// Holds an exclusive lock on "<file>.lock" so devices (processes) sharing the iCloud root take
// turns at reading and rewriting the shared file.
class SharedFileLock {
public:
    explicit SharedFileLock(const std::string& file) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~SharedFileLock() {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;

private:
    int fd_ = -1;
};

Dictionary readShared(const std::string& path) {
    std::optional<Value> stored = Value::readPlistFile(path);
    return stored && stored->dictionary() ? *stored->dictionary() : Dictionary{};
}

const Value* valueIn(const Dictionary& values, const std::string& key) {
    auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

bool writeShared(const std::string& path, const Dictionary& values) {
    return Value(values).writePlistFile(path, Value::Format::Binary, true);
}

} // namespace

namespace {
std::atomic<bool> gAvailable{true};
} // namespace

bool UbiquitousKeyValueStore::isAvailable() { return gAvailable.load(); }

void UbiquitousKeyValueStore::setAvailable(bool available) { gAvailable.store(available); }

UbiquitousKeyValueStore& UbiquitousKeyValueStore::defaultStore() {
    std::lock_guard guard(defaultLock());
    if (!defaultInstance()) {
        std::string identifier = Bundle::mainBundle()->bundleIdentifier().value_or("tamblor");
        defaultInstance() = std::make_unique<UbiquitousKeyValueStore>(
            Sandbox::icloudRoot() + "/KeyValueStore/" + identifier + ".plist");
    }
    return *defaultInstance();
}

void UbiquitousKeyValueStore::resetForTesting() {
    gAvailable.store(true);
    std::lock_guard guard(defaultLock());
    defaultInstance().reset();
}

UbiquitousKeyValueStore::UbiquitousKeyValueStore(std::string path) : path_(std::move(path)) {}

void UbiquitousKeyValueStore::load() const {
    if (loaded_) return;
    loaded_ = true;
    values_ = readShared(path_);
}

Value UbiquitousKeyValueStore::objectForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    load();
    auto found = values_.find(key);
    return found == values_.end() ? Value() : found->second;
}

std::optional<Data> UbiquitousKeyValueStore::dataForKey(std::string_view key) const {
    Value value = objectForKey(key);
    if (!value.data()) return std::nullopt;
    return *value.data();
}

std::optional<std::string> UbiquitousKeyValueStore::stringForKey(std::string_view key) const {
    Value value = objectForKey(key);
    if (!value.string()) return std::nullopt;
    return *value.string();
}

std::int64_t UbiquitousKeyValueStore::longLongForKey(std::string_view key) const {
    return objectForKey(key).integerValue();
}

bool UbiquitousKeyValueStore::boolForKey(std::string_view key) const {
    return objectForKey(key).boolValue();
}

double UbiquitousKeyValueStore::doubleForKey(std::string_view key) const {
    return objectForKey(key).doubleValue();
}

Dictionary UbiquitousKeyValueStore::dictionaryRepresentation() const {
    std::lock_guard guard(lock_);
    load();
    return values_;
}

void UbiquitousKeyValueStore::setObject(Value value, std::string_view key) {
    std::lock_guard guard(lock_);
    load();
    if (value.isNull()) {
        if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    } else {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    changed_.insert(std::string(key));
}

bool UbiquitousKeyValueStore::synchronize() {
    std::vector<std::string> external;
    {
        std::lock_guard guard(lock_);
        load();
        SharedFileLock fileLock(path_);
        Dictionary shared = readShared(path_);

        // What other devices changed: keys this device did not touch that differ from the server.
        auto differs = [&](const std::string& key) {
            if (changed_.contains(key)) return false;
            const Value* mine = valueIn(values_, key);
            const Value* theirs = valueIn(shared, key);
            if (!mine || !theirs) return mine != theirs;
            return !(*mine == *theirs);
        };
        std::set<std::string> keys;
        for (const auto& [key, value] : values_)
            keys.insert(key);
        for (const auto& [key, value] : shared)
            keys.insert(key);
        for (const std::string& key : keys)
            if (differs(key)) external.push_back(key);

        if (!changed_.empty()) {
            for (const std::string& key : changed_) {
                if (auto mine = values_.find(key); mine != values_.end())
                    shared.insert_or_assign(key, mine->second);
                else if (auto theirs = shared.find(key); theirs != shared.end())
                    shared.erase(theirs);
            }
            if (!writeShared(path_, shared)) return false;
            changed_.clear();
        }
        values_ = std::move(shared);
    }
    if (!external.empty()) post(ServerChange, std::move(external), true);
    return true;
}

void UbiquitousKeyValueStore::simulateExternalChange(int reason, const std::vector<std::string>& changedKeys,
                                                     const Dictionary& newValues) {
    {
        std::lock_guard guard(lock_);
        load();
        SharedFileLock fileLock(path_);
        Dictionary shared = readShared(path_);
        for (const std::string& key : changedKeys) {
            // The server's value wins over one this device has not sent yet.
            changed_.erase(key);
            if (newValues.find(key) == newValues.end()) {
                values_.erase(key);
                shared.erase(key);
            }
        }
        for (const auto& [key, value] : newValues) {
            changed_.erase(key);
            values_.insert_or_assign(key, value);
            shared.insert_or_assign(key, value);
        }
        writeShared(path_, shared);
    }
    post(reason, changedKeys, false);
}

void UbiquitousKeyValueStore::post(int reason, std::vector<std::string> keys, bool queued) {
    Array names;
    for (std::string& key : keys)
        names.emplace_back(std::move(key));
    Dictionary info{{kChangeReasonKey, Value(reason)}, {kChangedKeysKey, Value(std::move(names))}};
    const void* sender = this; // identity only: the store may be gone when a queued post runs
    auto deliver = [sender, info = std::move(info)] {
        NotificationCenter::defaultCenter().post(kDidChangeExternallyNotification, sender, info);
    };
    if (!queued && RunLoop::isMainThread())
        deliver();
    else
        RunLoop::main().perform(std::move(deliver));
}

} // namespace fnd
