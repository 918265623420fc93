#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Sandbox.h"

#include <mutex>
#include <optional>

namespace {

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
    return fnd::format("%@/%@", folder, fnd::Bundle::mainBundle()->bundleIdentifier());
}

// Makes the folder on the first call only; `checked` is set before the check, as a failed
// creation is not retried.
void createOnFirstUse(bool& checked, const std::string& path, bool intermediates, const char* reason) {
    if (checked) return;
    checked = true;
    if (fnd::FileManager::fileExists(path)) return;
    FND_ASSERT(fnd::FileManager::createDirectory(path, intermediates), reason);
}

} // namespace

std::string ApplicationCategories::documentsDirectory() {
    return fnd::Sandbox::documentsDirectory();
}

std::string ApplicationCategories::oldLibraryDirectory() {
    return documentsDirectory();
}

std::string ApplicationCategories::libraryDirectory() {
    const std::string path = inBundleFolder(fnd::Sandbox::libraryDirectory());
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    createOnFirstUse(state.libraryChecked, path, false, "Error creating library directory");
    return path;
}

std::string ApplicationCategories::cacheDirectory() {
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    if (!state.cachePath) state.cachePath = inBundleFolder(fnd::Sandbox::cachesDirectory());
    createOnFirstUse(state.cacheChecked, *state.cachePath, true, "Error creating library directory");
    return *state.cachePath;
}

std::string ApplicationCategories::privateDocumentsDirectory() {
    const std::string path = libraryDirectory() + "/Private Documents";
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    createOnFirstUse(state.privateDocumentsChecked, path, false,
                     "Error creating private documents directory");
    return path;
}

void ApplicationCategories::resetForTesting() {
    auto& state = firstUse();
    std::lock_guard guard(state.lock);
    state.libraryChecked = state.cacheChecked = state.privateDocumentsChecked = false;
    state.cachePath.reset();
}
