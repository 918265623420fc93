#include "Classes/Browsing/TBSyncMediaViewController.h"

FND_DEFINE_CLASS(TBSyncMediaViewController, "TBSyncMediaViewController", SafeMediaViewController, c) { c.factory(); }
