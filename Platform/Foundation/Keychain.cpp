#include "Platform/Foundation/Keychain.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include <cerrno>
#include <mutex>
#include <vector>

namespace fnd {

namespace {

using Items = std::vector<Keychain::GenericPassword>;

std::mutex& keychainLock() {
    static std::mutex mutex;
    return mutex;
}

Keychain::Status load(const std::string& path, Items& items) {
    FileError error;
    auto bytes = FileManager::contentsAtPath(path, &error);
    if (!bytes) return error.code == ENOENT ? Keychain::Success : Keychain::IOFailed;
    auto root = Value::fromPlistData(*bytes);
    if (!root || !root->isDictionary() || !(*root)["items"].isArray()) return Keychain::DecodeFailed;
    for (const Value& entry : *(*root)["items"].array()) {
        const std::string* service = entry["service"].string();
        const std::string* account = entry["account"].string();
        const Data* generic = entry["generic"].data();
        const Data* value = entry["value"].data();
        const std::string* accessibility = entry["accessibility"].string();
        if (!service || !account || !generic || !value || !accessibility) return Keychain::DecodeFailed;
        items.push_back({*service, *account, *generic, *value, *accessibility});
    }
    return Keychain::Success;
}

Keychain::Status save(const std::string& path, const Items& items) {
    Array list;
    for (const auto& item : items)
        // Made in place: GCC 12 at -O2 takes the move of a temporary value holding bytes for a
        // read of unset memory.
        list.emplace_back(Dictionary{{"service", item.service},
                                     {"account", item.account},
                                     {"generic", item.generic},
                                     {"value", item.value},
                                     {"accessibility", item.accessibility}});
    Data bytes = Value(Dictionary{{"items", std::move(list)}}).toPlistData(Value::Format::XML);
    if (bytes.empty()) return Keychain::IOFailed; // a text the format cannot hold
    return FileManager::writeData(path, bytes, true, nullptr, 0600) ? Keychain::Success : Keychain::IOFailed;
}

Items::iterator findIn(Items& items, const std::string& service, const std::string& account) {
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->service == service && it->account == account) return it;
    return items.end();
}

} // namespace

std::string Keychain::standardPath() {
    return Sandbox::libraryDirectory() + "/Keychain.plist";
}

Keychain Keychain::standard() {
    return Keychain(standardPath());
}

Keychain::Status Keychain::add(const GenericPassword& item) const {
    std::lock_guard guard(keychainLock());
    Items items;
    if (Status status = load(path_, items); status != Success) return status;
    if (findIn(items, item.service, item.account) != items.end()) return DuplicateItem;
    items.push_back(item);
    return save(path_, items);
}

std::optional<Keychain::GenericPassword> Keychain::find(const std::string& service,
                                                        const std::string& account, Status* status) const {
    std::lock_guard guard(keychainLock());
    Items items;
    Status loaded = load(path_, items);
    auto it = loaded == Success ? findIn(items, service, account) : items.end();
    if (status) *status = loaded != Success ? loaded : it == items.end() ? ItemNotFound : Success;
    if (it == items.end()) return std::nullopt;
    return *it;
}

Keychain::Status Keychain::update(const GenericPassword& item) const {
    std::lock_guard guard(keychainLock());
    Items items;
    if (Status status = load(path_, items); status != Success) return status;
    auto it = findIn(items, item.service, item.account);
    if (it == items.end()) return ItemNotFound;
    *it = item;
    return save(path_, items);
}

Keychain::Status Keychain::remove(const std::string& service, const std::string& account) const {
    std::lock_guard guard(keychainLock());
    Items items;
    if (Status status = load(path_, items); status != Success) return status;
    auto it = findIn(items, service, account);
    if (it == items.end()) return ItemNotFound;
    items.erase(it);
    return save(path_, items);
}

} // namespace fnd
