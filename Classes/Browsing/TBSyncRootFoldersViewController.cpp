#include "Classes/Browsing/TBSyncRootFoldersViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"

FND_DEFINE_CLASS(TBSyncRootFoldersViewController, "TBSyncRootFoldersViewController", RootFoldersViewController, c) { c.factory(); }

void TBSyncRootFoldersViewController::loadData() {
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) {
        auto folders = fileSystem->tbsyncRootFolders();
        setFiles(FileList(folders.begin(), folders.end()));
    }
    resetFolderDisplayDepths();
}
