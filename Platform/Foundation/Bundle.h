#pragma once
// Read-only resources: the application's main bundle and the bundles inside it (theme bundles,
// "login-images.bundle"). A bundle is a folder: Info.plist at its top, resources beside it, and
// localisation tables in en.lproj/.
//
// The main bundle is the Resources/ folder beside the executable, else the source tree's
// Resources/ (so tests and builds run without installing). Its Info.plist values can be
// overridden by the environment: TAMBLOR_INFO_<Key>=text replaces the value of <Key> — the way
// every remote service address is configured, so tests point them at servers on 127.0.0.1.
//
// Thread-safe: Info.plist and tables are read once, on first use, under a lock.

#include "Platform/Foundation/StringsFile.h"
#include "Platform/Foundation/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class Bundle {
public:
    static std::shared_ptr<Bundle> mainBundle();
    // The bundle in a folder; null when the path is not a folder.
    static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);

    const std::string& bundlePath() const { return path_; }
    const std::string& resourcePath() const { return path_; }

    // "<bundle>/<subdirectory>/<name>.<type>" (or name alone when type is empty), looked for at
    // the top first and then in en.lproj/, then (for bundles read from the source tree) among the
    // pictures the build drew from vector sources; files and folders (sub-bundles) alike. Null when absent,
    // or when name or subdirectory would climb out of the bundle with "..".
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                               std::string_view subdirectory = {}) const;

    // Info.plist, with the environment's overrides for the main bundle. Empty without an Info.plist.
    Dictionary infoDictionary() const;
    // The null value when the key is absent.
    Value objectForInfoDictionaryKey(std::string_view key) const;
    std::optional<std::string> bundleIdentifier() const;

    // The text for `key` in en.lproj/<table>.strings; with no table, in Localizable.strings and
    // then every other table of en.lproj. Missing: `value` when it is not empty, else the key.
    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

    // Forgets the main bundle, so the next mainBundle() reads Info.plist and tables again.
    static void resetForTesting();

    Bundle(std::string path, bool isMain);

private:
    const Dictionary& info() const;                           // call with lock_ held
    const StringsTable* table(const std::string& name) const; // call with lock_ held

    std::string path_;
    bool isMain_ = false;
    mutable std::mutex lock_;
    mutable std::optional<Dictionary> info_;
    mutable std::map<std::string, std::optional<StringsTable>, std::less<>> tables_;
    mutable std::optional<std::vector<std::string>> tableNames_; // en.lproj/*.strings, by name
};

// The main bundle's localised text for `key` (any table, Localizable first); a key without a
// translation shows as itself.
std::string localized(std::string_view key);
std::string localized(std::string_view key, std::string_view table);

} // namespace fnd
