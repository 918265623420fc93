// Repairs after the app was stopped part-way (killed during an import, an unpacking or a move).

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/MediaFile.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Sandbox.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A temporary file of a writer that is gone: the archive unpacker's ".unzip-<pid>-<n>" and the
// atomic writer's ".<name>.tmp-<pid>-<n>-<random>". One of this process is still being written.
bool isLeftoverTemporary(const std::string& name) {
    std::size_t pidAt;
    if (name.starts_with(".unzip-"))
        pidAt = 7;
    else if (name.starts_with(".") && name.find(".tmp-") != std::string::npos)
        pidAt = name.rfind(".tmp-") + 5;
    else
        return false;
    const std::size_t dash = name.find('-', pidAt);
    if (dash == std::string::npos || dash == pidAt) return false;
    const std::string pid = name.substr(pidAt, dash - pidAt);
    if (pid.find_first_not_of("0123456789") != std::string::npos) return false;
    return pid != std::to_string(::getpid());
}

// Every regular file below `root` (links are not followed), as paths relative to it.
template <typename Visit> void walk(const std::string& root, Visit visit) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        visit(fs::relative(it->path(), root, error).string(), it->path().filename().string(), it->path().string());
    }
}

} // namespace

void QNFileSystem::repairAfterInterruption() {
    int removed = 0, repaired = 0;
    for (const auto& store : {libraryFileStore_, cacheFileStore_}) {
        auto* local = dynamic_cast<FileStore*>(store.get());
        if (!local) continue;
        const bool library = store == libraryFileStore_;
        walk(local->fsPath(), [&](const std::string& relative, const std::string& name, const std::string& full) {
            if (isLeftoverTemporary(name)) {
                if (::unlink(full.c_str()) == 0) ++removed;
                return;
            }
            if (!library || StringCategories::isHiddenFile(relative)) return;
            auto item = makeItem(relative, store);
            if (item && !item->isDirectory() && item->repairAfterInterruption()) ++repaired;
        });
    }
    // The app's own lists (the job queue, the defaults) are written atomically beside themselves.
    namespace fs = std::filesystem;
    for (const std::string& folder : {fnd::Sandbox::libraryDirectory(), fnd::Sandbox::applicationLibraryDirectory()}) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && isLeftoverTemporary(it->path().filename().string()) &&
                ::unlink(it->path().c_str()) == 0)
                ++removed;
    }
    if (removed || repaired)
        FND_LOG_INFO("QNFileSystem", "After an interruption: %d temporary files removed, %d items repaired", removed,
                     repaired);
}
