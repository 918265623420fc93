#pragma once
// The streaming server's root screen. It reads the application delegate's pellomarNeedsAuth to
// know whether the server waits for its authorisation PIN.

#include "Classes/Browsing/StreamViewController.h"

class StreamRootFoldersViewController : public StreamViewController {
    FND_OBJECT()
public:
    using StreamViewController::StreamViewController;
};
