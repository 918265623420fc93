#pragma once
// The user defaults: small settings kept across launches in a property list,
// Library/Preferences/<bundle identifier>.plist in the sandbox (binary).
//
// The file is read on first use. Changes stay in memory until synchronize() writes them, which it
// does atomically and readable by the owner only (the settings hold account codes); a defaults
// object that still holds unsaved changes when it goes away (the standard one at normal process
// exit) writes them then, so nothing set is lost on a clean exit.
// Values registered with registerDefaults() answer for keys that hold nothing and are never
// written. Thread-safe.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class UserDefaults {
public:
    static UserDefaults& standard();

    // Defaults kept in the property list at `path` (tests, tools).
    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The value under the key (the registered one when none is set); the null value when absent.
    Value objectForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;
    // Text values, and numbers read as their text, as the platform answers.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
    // Numbers, and texts read through their leading number; 0 or NO when absent.
    std::int64_t integerForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;

    // Setting the null value removes the key.
    void setObject(Value value, std::string_view key);
    void setInteger(std::int64_t value, std::string_view key) { setObject(Value(value), key); }
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void removeObjectForKey(std::string_view key) { setObject(Value(), key); }

    // Values answered for keys that hold none; merged over earlier registrations, never saved.
    void registerDefaults(const Dictionary& defaults);
    // Every set value over the registered ones.
    Dictionary dictionaryRepresentation() const;

    // Writes unsaved changes to the file. True when the file holds every value afterwards.
    bool synchronize();

    const std::string& path() const { return path_; }

    // Drops the standard defaults without writing them; the next standard() reads its file in the
    // sandbox as configured then.
    static void resetForTesting();

private:
    void load() const; // call with lock_ held
    const Value* find(std::string_view key) const;

    std::string path_;
    mutable std::mutex lock_;
    mutable bool loaded_ = false;
    mutable Dictionary values_;
    Dictionary registered_;
    bool dirty_ = false;
};

} // namespace fnd
