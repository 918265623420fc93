#pragma once
// Keeps what the screens list and open inside the account's folder of a store (the store's root).
// The vault's folders may hold symbolic links. One that leads to another place inside the same
// root is followed as the item it leads to. One that leads out of the root (another account's
// folder, anywhere else on the disk) or nowhere, as another program of the user may plant, is
// neither listed nor read through. Deleting or moving such a link acts on the link alone: the
// stores never follow a last link for those.
//
// Thread-safe; looks at the disk (lstat, and a link's target) on the caller's thread.

#include <string>

class FileStoreProtocol;

class StoreBounds {
public:
    // For listing the folder at `folder` (a path of `store`, "" for its root).
    StoreBounds(FileStoreProtocol& store, const std::string& folder);

    // Whether the folder itself may be listed (it leads nowhere outside the root).
    bool folderInside() const { return !folder_.empty(); }
    // Whether the entry `name` of that folder leads outside the root. An entry the listing told is
    // no link (`mayBeLink` false) is not looked at again.
    bool leadsOutside(const std::string& name, bool mayBeLink = true);

    // Whether the item at `path` of `store` leads outside the store's root: a link that resolves
    // elsewhere or nowhere, or a path the store refuses.
    static bool leadsOutside(FileStoreProtocol& store, const std::string& path);
    // The absolute path to read the item at `path` from; empty when it leads outside.
    static std::string readablePath(FileStoreProtocol& store, const std::string& path);

private:
    FileStoreProtocol& store_;
    std::string folder_; // absolute; empty when the folder leads outside
    std::string root_;   // the root with its links resolved, found at the first link met
};
