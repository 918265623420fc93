#pragma once
// What a screen asks for when it wants a screen of a room it may not use: it names what the
// screen is for (the file-sharing import into a folder, the video options of a server's item, the
// sync service's share screen for some items) and gets it made, ready to be shown; it never names
// the screen's class. The frame, which may name every screen, implements it (FrameScreenOpener)
// and installs it when it starts; the screens' test programs install the same one.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class File;
class Folder;
class TBSyncMediaShareViewControllerDelegate;

class ScreenOpener {
public:
    virtual ~ScreenOpener() = default;

    // The opener of the running program; null before the frame starts and in programs without
    // one, where screens open nothing they would have asked for.
    static std::shared_ptr<ScreenOpener> shared();
    static void setShared(std::shared_ptr<ScreenOpener> opener);

    // The import from the file-sharing (USB) folder into a folder of the vault.
    virtual ui::ViewController::Ptr fileSharingImport(const std::shared_ptr<Folder>& folder) = 0;
    // The video options of a streaming server's item.
    virtual ui::ViewController::Ptr videoOptions(const std::shared_ptr<File>& file) = 0;
    // The sync service's share screen for the items, reporting to the delegate; null when the
    // service cannot take them now (the screen has told the user why).
    virtual ui::ViewController::Ptr syncShare(std::vector<std::shared_ptr<File>> files,
                                              std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate) = 0;
    // True while a full-screen sharing screen (the mail composer, the Bluetooth sender) shows over
    // the screen that opened it: a viewer it covers has not gone away.
    virtual bool sharingScreenShows() const = 0;
};
