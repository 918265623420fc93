#include "Classes/Frame/FrameScreenOpener.h"

#include "Classes/Browsing/MailComposerViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Import/BluetoothClientViewController.h"
#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/Browser/QNBrowserViewController.h"
#include "Classes/Import/ImageImportSourceCameraRollViewController.h"
#include "Classes/Import/ImageImportSourceLibraryMediaViewController.h"
#include "Classes/Import/ImageImportSourceVideoViewController.h"
#include "Classes/Import/MediaThumbnailImportViewController.h"
#include "Classes/Import/USBImportViewController.h"
#include "Classes/Model/MediaFile.h"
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

ui::ViewController::Ptr FrameScreenOpener::webBrowser(const std::shared_ptr<Folder>& folder) {
    auto browser = std::make_shared<QNBrowserViewController>();
    browser->setFolder(folder);
    return browser;
}

ui::ViewController::Ptr FrameScreenOpener::bluetoothSender(std::vector<std::pair<std::string, std::string>> files,
                                                           std::weak_ptr<BluetoothClientViewControllerDelegate> delegate) {
    auto sender = std::make_shared<BluetoothClientViewController>();
    sender->setDelegate(std::move(delegate));
    std::vector<std::shared_ptr<BluetoothFile>> list;
    for (auto& [title, path] : files) {
        auto file = std::make_shared<BluetoothFile>();
        file->setTitle(std::move(title));
        file->setPath(std::move(path));
        list.push_back(std::move(file));
    }
    sender->setFileList(std::move(list));
    return sender;
}

ui::ViewController::Ptr FrameScreenOpener::thumbnailChooser(const std::shared_ptr<MediaFile>& item,
                                                            std::weak_ptr<ImageImportViewControllerDelegate> delegate,
                                                            const std::shared_ptr<TBFramedImageView>& framedView,
                                                            bool wantFrameImage, const ui::View::Ptr& button) {
    if (!item) return nullptr;
    ImageImportViewController::Sources sources;
    if (item->isVideo()) sources.push_back(ImageImportSourceVideoViewController::make());
    auto local = ImageImportSourceLibraryMediaViewController::make(SafeMediaViewController::kFileSystemLocal);
    local->setTitle("Local");
    sources.push_back(local);
    auto cloud = ImageImportSourceLibraryMediaViewController::make(SafeMediaViewController::kFileSystemICloud);
    cloud->setTitle("iCloud");
    sources.push_back(cloud);
    sources.push_back(ImageImportSourceCameraRollViewController::make());

    auto chooser = MediaThumbnailImportViewController::make(sources);
    chooser->setImportDelegate(std::move(delegate));
    chooser->setMediaFile(item);
    chooser->setSourceFramedImageView(framedView);
    chooser->setWantFrameImage(wantFrameImage);
    chooser->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    chooser->setButton(button);
    return chooser;
}

std::shared_ptr<PhotoLibraryImport> FrameScreenOpener::photoLibraryImport() {
    return AssetImportManager::shared();
}

bool FrameScreenOpener::sharingScreenShows() const {
    return MailComposerViewController::mailComposerActive() || BluetoothClientViewController::bluetoothClientActive();
}
