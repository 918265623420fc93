#pragma once
// The one place where a path sent by a client becomes a file of the login's tree. Every command
// that names a file or directory goes through here, in two steps:
//  - treePath(): the text, seen from the current directory, becomes a path in the login's tree
//    ("/" is the login's root): repeated "/" and "." vanish, ".." never climbs above "/", an
//    absolute path starts at the login's root. Names are taken as they are: "%2e%2e" is a name,
//    not "..". A name that begins with "." is hidden: the path is refused, so hidden files can
//    be neither reached nor made.
//  - open*(): the tree path is walked from the root directory's descriptor one component at a
//    time with O_NOFOLLOW, so a symbolic link planted in the tree (or swapped in while we walk)
//    is never followed, whether it points inside or outside the root.
// On failure the open calls return an invalid descriptor or none, and errno says why.

#include "External/libraries/FTPServer/FTPFileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

class FTPPathResolver {
public:
    static std::optional<std::string> treePath(std::string_view currentDirectory, std::string_view argument);
    static bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

    // Opens the root directory (following links there: the root is the server's configuration,
    // not the client's). `onlyDirectoriesAtRoot`: whatever else lies in the root is the
    // server's own, as if it were not there (see FTPUserAccount).
    explicit FTPPathResolver(std::string rootPath, bool onlyDirectoriesAtRoot = false);

    bool isValid() const { return root_.isValid(); }
    const std::string& rootPath() const { return rootPath_; }
    // The local full path of a tree path, as events report it.
    std::string fullPath(std::string_view treePath) const;

    // An existing directory, opened for reading (listing) and as a base for *at() calls.
    FTPFileDescriptor openDirectory(std::string_view treePath) const;
    // The directory that holds the last component, and that component's name. None for "/".
    struct Parent {
        FTPFileDescriptor directory;
        std::string name;
    };
    std::optional<Parent> openParent(std::string_view treePath) const;
    // A file (never a link) with open(2) flags; O_CREAT makes it with `mode`.
    FTPFileDescriptor openFile(std::string_view treePath, int flags, mode_t mode = 0644) const;
    // The status of the entry itself (links are not followed).
    bool status(std::string_view treePath, struct stat& st) const;
    // Whether an entry of the directory `treePath` with that status is the client's to see.
    bool isVisibleIn(std::string_view treePath, const struct stat& st) const {
        return !(onlyDirectoriesAtRoot_ && (treePath == "/" || treePath.empty()) && !S_ISDIR(st.st_mode));
    }

private:
    FTPFileDescriptor walk(std::string_view treePath, int lastFlags) const;

    std::string rootPath_;
    bool onlyDirectoriesAtRoot_ = false;
    FTPFileDescriptor root_;
};
