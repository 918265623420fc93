#pragma once
// The frame's screen opener: it makes the screens that lower screens ask for by what they are for
// (ScreenOpener). The application delegate installs one when it is made; so do the screens' test
// programs.
//
// Main thread only.

#include "Classes/LayeredNavigationController/ScreenOpener.h"

class FrameScreenOpener : public ScreenOpener {
public:
    // Installs a frame opener as the program's.
    static void install();

    ui::ViewController::Ptr fileSharingImport(const std::shared_ptr<Folder>& folder) override;
    ui::ViewController::Ptr videoOptions(const std::shared_ptr<File>& file) override;
    ui::ViewController::Ptr syncShare(std::vector<std::shared_ptr<File>> files,
                                      std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate) override;
    ui::ViewController::Ptr webBrowser(const std::shared_ptr<Folder>& folder) override;
    ui::ViewController::Ptr bluetoothSender(std::vector<std::pair<std::string, std::string>> files,
                                            std::weak_ptr<BluetoothClientViewControllerDelegate> delegate) override;
    ui::ViewController::Ptr thumbnailChooser(const std::shared_ptr<MediaFile>& item,
                                             std::weak_ptr<ImageImportViewControllerDelegate> delegate,
                                             const std::shared_ptr<TBFramedImageView>& framedView, bool wantFrameImage,
                                             const ui::View::Ptr& button) override;
    std::shared_ptr<PhotoLibraryImport> photoLibraryImport() override;
    bool sharingScreenShows() const override;
};
