#include "Platform/Foundation/Environment.h"

#include <cstdlib>
#include <mutex>

extern char** environ;

namespace fnd::environment {
namespace {

// The settings made in this process; a name mapped to nullopt was unset while inherited. The
// inherited environment is only read, never written, so reading it beside the lock is safe. One
// plain lock: reads are short, and a lock that lets readers in ahead of a writer kept a test's
// settings waiting while other threads read without pause.
struct Settings {
    std::mutex lock;
    std::map<std::string, std::optional<std::string>, std::less<>> values;
};

Settings& settings() {
    static Settings* shared = new Settings; // read by threads that may outlive static destruction
    return *shared;
}

} // namespace

std::optional<std::string> get(std::string_view name) {
    Settings& s = settings();
    {
        std::lock_guard guard(s.lock);
        if (auto found = s.values.find(name); found != s.values.end()) return found->second;
    }
    if (const char* inherited = std::getenv(std::string(name).c_str())) return std::string(inherited);
    return std::nullopt;
}

std::map<std::string, std::string> withPrefix(std::string_view prefix) {
    std::map<std::string, std::string> found;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view variable(*entry);
        std::size_t equals = variable.find('=');
        if (equals == std::string_view::npos || !variable.starts_with(prefix)) continue;
        found.emplace(variable.substr(0, equals), variable.substr(equals + 1));
    }
    Settings& s = settings();
    std::lock_guard guard(s.lock);
    for (auto at = s.values.lower_bound(prefix); at != s.values.end() && at->first.starts_with(prefix); ++at) {
        if (at->second) found[at->first] = *at->second;
        else found.erase(at->first);
    }
    return found;
}

void set(std::string_view name, std::string_view value) {
    Settings& s = settings();
    std::lock_guard guard(s.lock);
    s.values.insert_or_assign(std::string(name), std::string(value));
}

void unset(std::string_view name) {
    std::string key(name);
    const bool inherited = std::getenv(key.c_str()) != nullptr;
    Settings& s = settings();
    std::lock_guard guard(s.lock);
    if (inherited) s.values.insert_or_assign(std::move(key), std::nullopt);
    else if (auto found = s.values.find(key); found != s.values.end()) s.values.erase(found);
}

std::vector<std::string> forChildren() {
    std::map<std::string, std::string> all = withPrefix("");
    std::vector<std::string> entries;
    entries.reserve(all.size());
    for (const auto& [name, value] : all) entries.push_back(name + "=" + value);
    return entries;
}

} // namespace fnd::environment
