#include "Classes/TBSync/TBSyncRootFoldersViewController.h"

FND_DEFINE_CLASS(TBSyncRootFoldersViewController, "TBSyncRootFoldersViewController", RootFoldersViewController, c) { c.factory(); }
