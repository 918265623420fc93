#include "External/libraries/FTPServer/FTPPathResolver.h"

#include "Platform/Foundation/PathText.h"

#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace {

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::optional<std::string> FTPPathResolver::treePath(std::string_view currentDirectory,
                                                     std::string_view argument) {
    if (argument.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> stack;
    if (argument.empty() || argument.front() != '/') stack = components(currentDirectory);
    for (std::string_view part : components(argument)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        if (isHiddenName(part)) return std::nullopt;
        stack.push_back(part);
    }
    // The current directory came through here too, but check it again: the tree path must hold
    // no hidden name whatever the caller kept.
    std::string path;
    for (std::string_view part : stack) {
        if (isHiddenName(part)) return std::nullopt;
        path += '/';
        path += part;
    }
    return path.empty() ? std::string("/") : path;
}

FTPPathResolver::FTPPathResolver(std::string rootPath, bool onlyDirectoriesAtRoot)
    : rootPath_(std::move(rootPath)), onlyDirectoriesAtRoot_(onlyDirectoriesAtRoot) {
    if (rootPath_.size() > 1 && rootPath_.back() == '/') rootPath_ = fnd::text::stringByStandardizingPath(rootPath_);
    root_.reset(::open(rootPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

std::string FTPPathResolver::fullPath(std::string_view treePath) const {
    if (treePath == "/" || treePath.empty()) return rootPath_;
    return fnd::text::stringByAppendingPathComponent(rootPath_, treePath);
}

FTPFileDescriptor FTPPathResolver::walk(std::string_view treePath, int lastFlags) const {
    if (!root_) {
        errno = ENOENT;
        return {};
    }
    auto parts = components(treePath);
    FTPFileDescriptor current(::openat(root_.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; current && i < parts.size(); ++i) {
        std::string name(parts[i]);
        if (name == "." || name == ".." || isHiddenName(name)) {
            errno = ENOENT;
            return {};
        }
        bool last = i + 1 == parts.size();
        int flags = last ? lastFlags : (O_PATH | O_DIRECTORY);
        current = FTPFileDescriptor(::openat(current.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    }
    if (current && parts.empty() && !(lastFlags & O_PATH))
        current = FTPFileDescriptor(::openat(root_.get(), ".", lastFlags | O_CLOEXEC));
    return current;
}

FTPFileDescriptor FTPPathResolver::openDirectory(std::string_view treePath) const {
    return walk(treePath, O_RDONLY | O_DIRECTORY);
}

std::optional<FTPPathResolver::Parent> FTPPathResolver::openParent(std::string_view treePath) const {
    auto parts = components(treePath);
    if (parts.empty()) {
        errno = EPERM;
        return std::nullopt;
    }
    std::string name(parts.back());
    if (name == "." || name == ".." || isHiddenName(name)) {
        errno = ENOENT;
        return std::nullopt;
    }
    std::string parentPath;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        parentPath += '/';
        parentPath += parts[i];
    }
    FTPFileDescriptor directory = walk(parentPath, O_PATH | O_DIRECTORY);
    if (!directory) return std::nullopt;
    struct stat st;
    if (parts.size() == 1 && onlyDirectoriesAtRoot_ &&
        ::fstatat(directory.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
        errno = ENOENT; // not the client's to see
        return std::nullopt;
    }
    return Parent{std::move(directory), std::move(name)};
}

FTPFileDescriptor FTPPathResolver::openFile(std::string_view treePath, int flags, mode_t mode) const {
    auto parent = openParent(treePath);
    if (!parent) return {};
    return FTPFileDescriptor(
        ::openat(parent->directory.get(), parent->name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

bool FTPPathResolver::status(std::string_view treePath, struct stat& st) const {
    if (components(treePath).empty()) {
        if (!root_) return false;
        return ::fstat(root_.get(), &st) == 0;
    }
    auto parent = openParent(treePath);
    if (!parent) return false;
    return ::fstatat(parent->directory.get(), parent->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}
