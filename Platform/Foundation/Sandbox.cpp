#include "Platform/Foundation/Sandbox.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace fnd {

namespace {

struct Paths {
    bool configured = false;
    std::filesystem::path root;
    std::filesystem::path icloud;
};

// Never destroyed: queue threads may still ask for a folder while the process exits.
std::mutex& pathsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

Paths& paths() {
    static auto* p = new Paths;
    return *p;
}

// Paths are handed out without a trailing separator, as the rest of the system joins them with "/".
std::string pathText(const std::filesystem::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::filesystem::path absolute(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    return ec ? std::filesystem::path(dir) : p;
}

bool makeLayout(const Paths& p) {
    bool ok = true;
    for (const char* sub :
         {"Documents", "Library/Caches", "Library/Preferences", "tmp", "PhotoLibrary", "Outbox"}) {
        std::error_code ec;
        std::filesystem::create_directories(p.root / sub, ec);
        ok = ok && !ec;
    }
    // The sandbox holds the vault and the accounts' codes: nobody but its owner may enter it.
    std::error_code modeError;
    std::filesystem::permissions(p.root, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 modeError);
    std::error_code ec;
    std::filesystem::create_directories(p.icloud, ec);
    return ok && !ec;
}

// A copy, so a concurrent configure() cannot change a path while it is being read.
Paths configuredPaths() {
    std::lock_guard guard(pathsLock());
    Paths& p = paths();
    if (!p.configured) {
        p.root = absolute(Sandbox::defaultRoot());
        p.icloud = p.root / "iCloud";
        p.configured = true;
        makeLayout(p);
    }
    return p;
}

std::string under(const char* sub) {
    return pathText(configuredPaths().root / sub);
}

struct FirstUse {
    std::mutex lock;
    bool libraryChecked = false;
    bool cacheChecked = false;
    bool privateDocumentsChecked = false;
    std::optional<std::string> cachePath;
};

FirstUse& firstUse() {
    static FirstUse state;
    return state;
}

// "%@/%@" of a folder and the bundle identifier, as the platform formats a missing one.
std::string inBundleFolder(const std::string& folder) {
    return format("%@/%@", folder, Bundle::mainBundle()->bundleIdentifier());
}

// Makes the folder on the first call only; `checked` is set before the check, as a failed
// creation is not retried.
void createOnFirstUse(bool& checked, const std::string& path, bool intermediates, const char* reason) {
    if (checked) return;
    checked = true;
    if (FileManager::fileExists(path)) return;
    FND_ASSERT(FileManager::createDirectory(path, intermediates), reason);
}

} // namespace

bool Sandbox::configure(const std::string& root, const std::string& icloudRoot) {
    std::lock_guard guard(pathsLock());
    Paths& p = paths();
    p.root = absolute(root);
    p.icloud = icloudRoot.empty() ? p.root / "iCloud" : absolute(icloudRoot);
    p.configured = true;
    return makeLayout(p);
}

std::string Sandbox::defaultRoot() {
    if (auto xdg = environment::get("XDG_DATA_HOME"); xdg && !xdg->empty())
        return pathText(std::filesystem::path(*xdg) / "tamblor");
    std::string home = environment::get("HOME").value_or("");
    return pathText(std::filesystem::path(home.empty() ? "." : home) / ".local/share/tamblor");
}

std::string Sandbox::root() {
    return pathText(configuredPaths().root);
}
std::string Sandbox::documentsDirectory() {
    return under("Documents");
}
std::string Sandbox::libraryDirectory() {
    return under("Library");
}
std::string Sandbox::cachesDirectory() {
    return under("Library/Caches");
}
std::string Sandbox::preferencesDirectory() {
    return under("Library/Preferences");
}
std::string Sandbox::tmpDirectory() {
    return under("tmp");
}
std::string Sandbox::icloudRoot() {
    return pathText(configuredPaths().icloud);
}
std::string Sandbox::photoLibraryDirectory() {
    return under("PhotoLibrary");
}
std::string Sandbox::outboxDirectory() {
    return under("Outbox");
}

std::string Sandbox::applicationLibraryDirectory() {
    const std::string path = inBundleFolder(libraryDirectory());
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    createOnFirstUse(state.libraryChecked, path, false, "Error creating library directory");
    return path;
}

std::string Sandbox::applicationCachesDirectory() {
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    if (!state.cachePath) state.cachePath = inBundleFolder(cachesDirectory());
    createOnFirstUse(state.cacheChecked, *state.cachePath, true, "Error creating library directory");
    return *state.cachePath;
}

std::string Sandbox::applicationPrivateDocumentsDirectory() {
    const std::string path = applicationLibraryDirectory() + "/Private Documents";
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    createOnFirstUse(state.privateDocumentsChecked, path, false,
                     "Error creating private documents directory");
    return path;
}

void Sandbox::forgetApplicationDirectoriesForTesting() {
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    state.libraryChecked = state.cacheChecked = state.privateDocumentsChecked = false;
    state.cachePath.reset();
}

} // namespace fnd
