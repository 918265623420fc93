#pragma once
// The files a benchmark program works on: a fresh folder of its own under the system's temporary
// folder, holding the app's sandbox (home and iCloud) and removed with everything in it when the
// program ends; and, where the benchmark needs them, the account's media library and thumbnail
// cache in that sandbox, made the current account's file system.
// Header-only; each benchmark program keeps one ScratchSandbox for its whole run.

#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace benchsupport {

class ScratchSandbox {
public:
    // A folder named `name` and a unique ending; the sandbox is configured in it at once.
    explicit ScratchSandbox(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fnd::Sandbox::configure(path_ + "/home", path_ + "/iCloud");
    }
    ~ScratchSandbox() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchSandbox(const ScratchSandbox&) = delete;
    ScratchSandbox& operator=(const ScratchSandbox&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct VaultStores {
    std::shared_ptr<FileStore> library, cache;
};

// The benchmark account's library and thumbnail cache, both folders made, as the current
// account's file system. Call after the sandbox is configured.
inline VaultStores openVault() {
    FileStore::useAsSingleton(false);
    VaultStores stores{FileStore::create("Media/BENCH", FileStore::kLibraryLocation, true),
                       FileStore::create("Thumbnails/BENCH", FileStore::kCacheLocation, true)};
    fnd::FileManager::createDirectory(stores.library->fsPath(), true);
    fnd::FileManager::createDirectory(stores.cache->fsPath(), true);
    QNFileSystem::setCurrentAccountFileSystem(std::make_shared<QNFileSystem>(stores.library, stores.cache));
    return stores;
}

} // namespace benchsupport
