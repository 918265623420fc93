#pragma once
// The root folder list of the logged-in account: the top folders of the stores its file-system
// types name (the library, iCloud or the sync service), and the way out of the vault: "Log Out"
// locks it again through the application delegate.
//
// For now it carries only that; the library's own screen (adding folders, sorting, the grid)
// grows on it later. Main thread only.

#include "Classes/Browsing/SafeMediaViewController.h"

class RootFoldersViewController : public SafeMediaViewController {
    FND_OBJECT()
public:
    RootFoldersViewController();
    ~RootFoldersViewController() override;

    // The log-out button's action.
    void actionLogout();

    void viewWillAppear(bool animated) override;

    // The root folders of the stores the mask names.
    void loadData() override;
    bool controllerRequiresBackgroundLoad() override { return false; }
};
