#include "Classes/Browsing/StreamRootFoldersViewController.h"

FND_DEFINE_CLASS(StreamRootFoldersViewController, "StreamRootFoldersViewController", StreamViewController, c) { c.factory(); }
