#include "Classes/Model/StoreBounds.h"

#include "External/libraries/FileManagement/FileStoreProtocol.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

std::string resolved(const std::string& path) {
    std::error_code error;
    auto real = std::filesystem::canonical(path, error);
    return error ? std::string() : real.string();
}

// Both resolved: `path` is `root` or lies under it.
bool isInside(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

// Whether `full` is a symbolic link whose target is not inside `root` (resolved on first need).
bool linkLeadsOutside(FileStoreProtocol& store, const std::string& full, std::string& root) {
    struct stat info;
    if (::lstat(full.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    // A link that leads nowhere could be pointed anywhere later: it counts as outside too.
    const std::string target = resolved(full);
    if (target.empty()) return true;
    if (root.empty()) root = resolved(store.unsafeFullPathForFile(""));
    return root.empty() || !isInside(target, root);
}

} // namespace

StoreBounds::StoreBounds(FileStoreProtocol& store, const std::string& folder) : store_(store) {
    std::string full = store.unsafeFullPathForFile(folder);
    if (!full.empty() && !linkLeadsOutside(store, full, root_)) folder_ = std::move(full);
}

bool StoreBounds::leadsOutside(const std::string& name, bool mayBeLink) {
    if (folder_.empty()) return true;
    if (!mayBeLink) return false;
    return linkLeadsOutside(store_, folder_ + "/" + name, root_);
}

bool StoreBounds::leadsOutside(FileStoreProtocol& store, const std::string& path) {
    const std::string full = store.unsafeFullPathForFile(path);
    std::string root;
    return full.empty() || linkLeadsOutside(store, full, root);
}

std::string StoreBounds::readablePath(FileStoreProtocol& store, const std::string& path) {
    std::string full = store.unsafeFullPathForFile(path);
    if (full.empty() && store.supportsFullPathForFile()) full = store.fullPathForFile(path);
    std::string root;
    if (full.empty() || linkLeadsOutside(store, full, root)) return {};
    return full;
}
