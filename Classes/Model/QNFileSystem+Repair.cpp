// Repairs after the app was stopped part-way (killed during an import, an unpacking or a move).

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/MediaFile.h"
#include "Classes/Model/MoveRecord.h"
#include "Classes/Model/TemporaryFiles.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Sandbox.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The metadata list ".<name>.plist" of a picture, film or link inside a folder, beside no file or
// folder of that name: what a move stopped before or after moving the file leaves under the name
// the item does not have. Lists of other names (the account's own at the top) are not looked at.
bool isListOfNoFile(const std::string& relative, const std::string& full, const std::string& name) {
    if (relative == name || name.size() <= 7 || !name.starts_with(".") || !name.ends_with(".plist")) return false;
    const std::string item = name.substr(1, name.size() - 7);
    const auto type = QNFileSystem::typeOfFile(item);
    if (type != QNFileSystem::FileTypePhoto && type != QNFileSystem::FileTypeVideo &&
        type != QNFileSystem::FileTypeVideoLink)
        return false;
    const std::filesystem::path owner = std::filesystem::path(full).parent_path() / item;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(owner, error);
    return status.type() == std::filesystem::file_type::not_found;
}

// A custom thumbnail, which lies at the top of the item's store as "<32 hex digits>_Thumbnail.jpg":
// a picture of the vault's own, not an item.
bool isItemImage(const std::string& relative, const std::string& name) {
    if (relative != name) return false;
    for (const std::string_view suffix : {"_Thumbnail.jpg", "_Preview.jpg"}) {
        if (name.size() != 32 + suffix.size() || !name.ends_with(suffix)) continue;
        if (name.find_first_not_of("0123456789abcdef") >= 32) return true;
    }
    return false;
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
    int removed = MoveRecord::finishRecordedMoves(), repaired = 0;
    for (const auto& store : {libraryFileStore_, cacheFileStore_}) {
        auto* local = dynamic_cast<FileStore*>(store.get());
        if (!local) continue;
        const bool library = store == libraryFileStore_;
        walk(local->fsPath(), [&](const std::string& relative, const std::string& name, const std::string& full) {
            if (TemporaryFiles::isLeftover(name)) {
                if (::unlink(full.c_str()) == 0) ++removed;
                return;
            }
            if (!library) return;
            if (isListOfNoFile(relative, full, name)) {
                if (::unlink(full.c_str()) == 0) ++removed;
                return;
            }
            if (StringCategories::isHiddenFile(relative) || isItemImage(relative, name)) return;
            auto item = makeItem(relative, store);
            if (item && !item->isDirectory() && item->repairAfterInterruption()) ++repaired;
        });
    }
    // The app's own lists (the job queue, the defaults) are written atomically beside themselves.
    namespace fs = std::filesystem;
    for (const std::string& folder : {fnd::Sandbox::libraryDirectory(), fnd::Sandbox::applicationLibraryDirectory()}) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && TemporaryFiles::isLeftover(it->path().filename().string()) &&
                ::unlink(it->path().c_str()) == 0)
                ++removed;
    }
    // The sync mirror is a folder of this device's own: an unpacking into a shared folder leaves
    // its temporary files there. (The iCloud folder is looked at once it is known.)
    removed += TemporaryFiles::removeLeftoversBelow(fnd::Sandbox::applicationLibraryDirectory() + "/" +
                                                    TBSyncFileStore::kSyncFolder);
    if (removed || repaired)
        FND_LOG_INFO("QNFileSystem", "After an interruption: %d temporary files removed, %d items repaired", removed,
                     repaired);
}
