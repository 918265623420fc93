#pragma once
// Where a store-relative path leads. Every store turns the paths its callers give into absolute
// paths here, in one place, before any file is touched, so a name from outside (a download's file
// name, a rename typed by the user, a path from a change list) can never make a store read, write,
// move or delete outside its root.
//
// Refused: a leading "/", a ".." component, a NUL character, and a path whose folders on the way
// include a symbolic link that resolves outside the root. The last component may be a link: it is
// an item of the store itself (made by symlinkFullPath), removed, moved and read through as a
// link; only writing through a last link that resolves outside the root is refused. The empty path
// names the root. Thread-safe; looks at the disk only for folders on the way (lstat) and, when
// writing, the last component.

#include <string>
#include <string_view>

class StorePath {
public:
    // The text alone: no leading "/", no ".." component, no NUL.
    static bool isAcceptable(std::string_view relative);
    // "<root>/<relative>" when the path stays inside `root`; empty when it is refused or the root
    // is unknown (empty).
    static std::string absolutePath(const std::string& root, std::string_view relative);
    // As absolutePath, and also refused when the last component is a symbolic link that does not
    // resolve inside the root: for operations that write through the item (content, attributes,
    // dates, new folders).
    static std::string absolutePathForWriting(const std::string& root, std::string_view relative);
};
