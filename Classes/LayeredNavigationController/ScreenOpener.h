#pragma once
// What a screen asks for when it wants a screen of a room it may not use: it names what the
// screen is for (the file-sharing import into a folder, the video options of a server's item, the
// sync service's share screen for some items, the web browser, the Bluetooth sender, the chooser
// of an item's thumbnail) and gets it made, ready to be shown; it never names the screen's class.
// The folder screens also reach the import from the device's photo library through it. The frame, which may name every screen, implements it (FrameScreenOpener)
// and installs it when it starts; the screens' test programs install the same one.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class BluetoothClientViewControllerDelegate;
class File;
class Folder;
class ImageImportViewControllerDelegate;
class MediaFile;
class PhotoLibraryImport;
class TBFramedImageView;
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
    // The web browser that downloads into a folder of the vault.
    virtual ui::ViewController::Ptr webBrowser(const std::shared_ptr<Folder>& folder) = 0;
    // The screen that sends files to a nearby device by Bluetooth: each file's title and path.
    virtual ui::ViewController::Ptr bluetoothSender(std::vector<std::pair<std::string, std::string>> files,
                                                    std::weak_ptr<BluetoothClientViewControllerDelegate> delegate) = 0;
    // The chooser of an item's own thumbnail (the item's frames for a video, the vault's pictures,
    // the device's album), reporting to the delegate, shown as a form sheet. It shows the framed
    // view's picture in its header, with its frame when wantFrameImage; it keeps `button` for the
    // caller.
    virtual ui::ViewController::Ptr thumbnailChooser(const std::shared_ptr<MediaFile>& item,
                                                     std::weak_ptr<ImageImportViewControllerDelegate> delegate,
                                                     const std::shared_ptr<TBFramedImageView>& framedView,
                                                     bool wantFrameImage, const ui::View::Ptr& button) = 0;
    // The process's import from the device's photo library.
    virtual std::shared_ptr<PhotoLibraryImport> photoLibraryImport() = 0;
    // True while a full-screen sharing screen (the mail composer, the Bluetooth sender) shows over
    // the screen that opened it: a viewer it covers has not gone away.
    virtual bool sharingScreenShows() const = 0;
};
