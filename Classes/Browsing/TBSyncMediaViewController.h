#pragma once
// A folder of the shared area.

#include "Classes/Browsing/SafeMediaViewController.h"

class TBSyncMediaViewController : public SafeMediaViewController {
    FND_OBJECT()
public:
    TBSyncMediaViewController() { setFileSystemTypes(kFileSystemSync); }
    explicit TBSyncMediaViewController(std::shared_ptr<Folder> folder) : SafeMediaViewController(std::move(folder)) {
        setFileSystemTypes(kFileSystemSync);
    }
};
