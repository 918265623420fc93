#pragma once
// The shared area's root list: the folders the sync service shares with this account.

#include "Classes/Browsing/RootFoldersViewController.h"

class TBSyncRootFoldersViewController : public RootFoldersViewController {
    FND_OBJECT()
public:
    // Titled as the area it shows, a fixed text: the frame's segment and bar read it.
    TBSyncRootFoldersViewController() {
        setFileSystemTypes(kFileSystemSync);
        setTitle("Shared");
    }

    // The sync service's root folders, each at depth 0.
    void loadData() override;
};
