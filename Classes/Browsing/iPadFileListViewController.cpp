#include "Classes/Browsing/iPadFileListViewController.h"

FND_DEFINE_CLASS(iPadFileListViewController, "iPadFileListViewController", FileListViewController, c) {
    (void)c;
}
