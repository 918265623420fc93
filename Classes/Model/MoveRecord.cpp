#include "Classes/Model/MoveRecord.h"

#include "Classes/Model/TemporaryFiles.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Value.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

MoveRecord::MoveRecord(const std::string& fromItem, const std::string& toItem, const std::string& fromList,
                       const std::string& toList) {
    if (fromItem.empty() || toItem.empty() || fromList.empty() || toList.empty()) return;
    static std::atomic<unsigned> counter{0};
    const std::string where = folder();
    if (!fnd::FileManager::fileExists(where) && !fnd::FileManager::createDirectory(where, true)) return;
    const std::string path = where + "/" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".plist";
    fnd::Dictionary move;
    move["fromItem"] = fnd::Value(fromItem);
    move["toItem"] = fnd::Value(toItem);
    move["fromList"] = fnd::Value(fromList);
    move["toList"] = fnd::Value(toList);
    if (fnd::Value(std::move(move)).writePlistFile(path, fnd::Value::Format::XML, true)) path_ = path;
}

MoveRecord::~MoveRecord() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

std::string MoveRecord::folder() { return fnd::Sandbox::applicationLibraryDirectory() + "/Unfinished Moves"; }

int MoveRecord::finishRecordedMoves() {
    namespace fs = std::filesystem;
    int removed = 0;
    const std::string mine = std::to_string(::getpid()) + "-";
    const auto exists = [](const std::string& path) {
        std::error_code error;
        return !path.empty() && fs::symlink_status(path, error).type() != fs::file_type::not_found;
    };
    std::error_code error;
    for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // This process's moves are under way (another account's file system may be moving).
        if (name.starts_with(mine)) continue;
        if (!name.ends_with(".plist")) {
            // The atomic write of a record, stopped.
            if (TemporaryFiles::isLeftover(name)) ::unlink(it->path().c_str());
            continue;
        }
        const auto record = fnd::Value::readPlistFile(it->path().string());
        const auto text = [&](const char* key) -> std::string {
            if (!record || !record->dictionary()) return {};
            const auto found = record->dictionary()->find(key);
            return found != record->dictionary()->end() && found->second.string() ? *found->second.string()
                                                                                  : std::string();
        };
        const std::string fromItem = text("fromItem"), toItem = text("toItem");
        std::string stale;
        if (exists(toItem) && !exists(fromItem))
            stale = text("fromList");
        else if (exists(fromItem) && !exists(toItem))
            stale = text("toList");
        if (!stale.empty() && ::unlink(stale.c_str()) == 0) ++removed;
        // The list being written when the process stopped: its atomic writer's temporary file
        // beside it, named after that process. In iCloud nothing else could tell it from another
        // device's.
        const std::string pid = name.substr(0, name.find('-'));
        for (const std::string& list : {text("fromList"), text("toList")}) {
            if (list.empty()) continue;
            const fs::path path(list);
            const std::string prefix = "." + path.filename().string() + ".tmp-" + pid + "-";
            std::error_code missing;
            for (fs::directory_iterator beside(path.parent_path(), missing), last; !missing && beside != last;
                 beside.increment(missing))
                if (beside->path().filename().string().starts_with(prefix) && ::unlink(beside->path().c_str()) == 0)
                    ++removed;
        }
        ::unlink(it->path().c_str());
    }
    return removed;
}
