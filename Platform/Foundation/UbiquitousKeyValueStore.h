#pragma once
// The iCloud key-value store: small values that follow the user to every device.
//
// Stands in for the platform's store with a property list under the iCloud root
// (KeyValueStore/<bundle identifier>.plist), which stands for the server's copy: two simulated
// devices that share an iCloud root share the store. Values set here stay on this device until
// synchronize(), which merges them into the shared file and takes in what other devices wrote;
// values changed by another device are announced with the external-change notification (reason
// ServerChange), posted on the main thread after synchronize() returns.
//
// simulateExternalChange() plays the iCloud daemon in tests: it stores the changed values, as the
// server holds them, and posts the notification with the reason and keys given.
// Thread-safe.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

class UbiquitousKeyValueStore {
public:
    // Posted (object: the store) when values change from outside this device. User info: the
    // reason (integer) under kChangeReasonKey and the changed keys (array of text) under
    // kChangedKeysKey.
    static constexpr const char* kDidChangeExternallyNotification =
        "NSUbiquitousKeyValueStoreDidChangeExternallyNotification";
    static constexpr const char* kChangeReasonKey = "NSUbiquitousKeyValueStoreChangeReasonKey";
    static constexpr const char* kChangedKeysKey = "NSUbiquitousKeyValueStoreChangedKeysKey";
    enum ChangeReason : int {
        ServerChange = 0,
        InitialSyncChange = 1,
        QuotaViolationChange = 2,
        AccountChange = 3
    };

    static UbiquitousKeyValueStore& defaultStore();
    // The store exists on this system (the platform answers by the class being present). Here
    // it is a setting of the simulated device, on unless turned off (--no-icloud, or a test).
    static bool isAvailable();
    static void setAvailable(bool available);

    // A store kept in the property list at `path` (tests: a second device in one process).
    explicit UbiquitousKeyValueStore(std::string path);
    UbiquitousKeyValueStore(const UbiquitousKeyValueStore&) = delete;
    UbiquitousKeyValueStore& operator=(const UbiquitousKeyValueStore&) = delete;

    // The null value when absent.
    Value objectForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::int64_t longLongForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    Dictionary dictionaryRepresentation() const;

    // Setting the null value removes the key.
    void setObject(Value value, std::string_view key);
    void setData(Data data, std::string_view key) { setObject(Value(std::move(data)), key); }
    void setString(std::string text, std::string_view key) { setObject(Value(std::move(text)), key); }
    void setLongLong(std::int64_t value, std::string_view key) { setObject(Value(value), key); }
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void removeObjectForKey(std::string_view key) { setObject(Value(), key); }

    // Sends this device's changes to the shared file and takes in the other devices' changes.
    // False when the shared file cannot be written.
    bool synchronize();

    // Test hook playing the daemon: the keys of `newValues` take those values and the other
    // changed keys are removed, here and in the shared file; then the notification is posted,
    // at once on the main thread, else queued to it.
    void simulateExternalChange(int reason, const std::vector<std::string>& changedKeys,
                                const Dictionary& newValues);

    const std::string& path() const { return path_; }

    static void resetForTesting();

private:
    void load() const; // call with lock_ held
    void post(int reason, std::vector<std::string> keys, bool queued);

    std::string path_;
    mutable std::mutex lock_;
    mutable bool loaded_ = false;
    mutable Dictionary values_;
    std::set<std::string, std::less<>> changed_; // set or removed here since the last synchronize
};

} // namespace fnd
