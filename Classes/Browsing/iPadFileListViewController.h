#pragma once
// The list content controller of the iPad layout. It lists as the phone's list does; its wider
// rows and their buttons come with the list's own work.

#include "Classes/Browsing/FileListViewController.h"

class iPadFileListViewController : public FileListViewController {
    FND_OBJECT()
public:
    using FileListViewController::FileListViewController;
};
