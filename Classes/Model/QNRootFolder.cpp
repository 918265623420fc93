#include "Classes/Model/QNRootFolder.h"

#include "Classes/Model/QNFileSystem.h"

FND_DEFINE_CLASS(QNRootFolder, "QNRootFolder", Folder, c) {
    c.factory();
}

void QNRootFolder::purgeSubItems() {
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) fileSystem->reloadRootFolders();
}
