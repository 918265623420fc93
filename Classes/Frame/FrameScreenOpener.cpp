#include "Classes/Frame/FrameScreenOpener.h"

#include "Classes/Import/BluetoothClientViewController.h"
#include "Classes/Import/MailComposerViewController.h"
#include "Classes/Import/USBImportViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Settings/VideoOptionsViewController.h"
#include "Classes/Sync/TBSyncMediaShareViewController.h"

void FrameScreenOpener::install() {
    ScreenOpener::setShared(std::make_shared<FrameScreenOpener>());
}

ui::ViewController::Ptr FrameScreenOpener::fileSharingImport(const std::shared_ptr<Folder>& folder) {
    auto screen = std::make_shared<USBImportViewController>();
    screen->setFolder(folder);
    return screen;
}

ui::ViewController::Ptr FrameScreenOpener::videoOptions(const std::shared_ptr<File>&) {
    // The options screen takes no item of its own.
    return std::make_shared<VideoOptionsViewController>();
}

ui::ViewController::Ptr FrameScreenOpener::syncShare(std::vector<std::shared_ptr<File>> files,
                                                     std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate) {
    return TBSyncMediaShareViewController::screenForSharing(std::move(files), std::move(delegate));
}

bool FrameScreenOpener::sharingScreenShows() const {
    return MailComposerViewController::mailComposerActive() || BluetoothClientViewController::bluetoothClientActive();
}
