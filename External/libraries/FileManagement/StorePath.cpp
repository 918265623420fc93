#include "External/libraries/FileManagement/StorePath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The canonical form of an existing path; empty when it cannot be resolved.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return {};
    return buffer;
}

bool isInside(const std::string& path, const std::string& root) {
    if (path == root) return true;
    if (root == "/") return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

} // namespace

bool StorePath::isAcceptable(std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos) return false;
    if (!relative.empty() && relative.front() == '/') return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string StorePath::absolutePath(const std::string& root, std::string_view relative) {
    if (root.empty() || !isAcceptable(relative)) return {};
    std::string absolute = root + "/" + std::string(relative);

    // Only a symbolic link among the folders on the way can lead out, since ".." is refused.
    // Walk them with lstat; each link found must resolve to a folder inside the root.
    std::size_t last = relative.find_last_of('/');
    if (last == std::string_view::npos) return absolute;
    std::string folder = root;
    std::string realRoot;
    std::size_t start = 0;
    while (start < last) {
        std::size_t end = std::min(relative.find('/', start), last);
        if (end > start) {
            folder += "/";
            folder.append(relative.substr(start, end - start));
            struct stat info;
            if (::lstat(folder.c_str(), &info) != 0) break; // the rest does not exist yet
            if (S_ISLNK(info.st_mode)) {
                if (realRoot.empty()) realRoot = resolved(root);
                // A dangling link could be made to point anywhere later: refused as well.
                std::string target = resolved(folder);
                if (realRoot.empty() || target.empty() || !isInside(target, realRoot)) return {};
            }
        }
        start = end + 1;
    }
    return absolute;
}

std::string StorePath::absolutePathForWriting(const std::string& root, std::string_view relative) {
    std::string absolute = absolutePath(root, relative);
    if (absolute.empty()) return {};
    struct stat info;
    if (::lstat(absolute.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::string realRoot = resolved(root);
        std::string target = resolved(absolute);
        if (realRoot.empty() || target.empty() || !isInside(target, realRoot)) return {};
    }
    return absolute;
}
