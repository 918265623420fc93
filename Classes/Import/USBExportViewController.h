#pragma once
// The export screen: the folder picker in its several-folder mode (ticking a folder ticks every
// folder below it), each tick showing the ticked folders in the file-sharing folder at once as
// directories of hard links (FileSystemExport). Leaving the screen takes them away. The screen
// keeps the device awake while it shows, so a computer can copy for a long time.
//
// Threads: loadData runs on the picker's loading queue; everything else on the main thread.

#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Import/FileSystemExport.h"

#include <memory>

class USBExportView;

class USBExportViewController : public FolderSelectionViewController {
    FND_OBJECT()
public:
    static constexpr const char* kHelpSlides = "info-slide-usbexport";
    static constexpr const char* kUsageEvent = "action-usb-export";

    USBExportViewController();
    ~USBExportViewController() override;

    // Takes back what the last export made, then lists the folders again.
    void loadData() override;
    // The picker ticks or unticks the folder (with the folders below it); then the new selection
    // is exported in place of the old one.
    void selectedItem(const std::shared_ptr<File>& file) override;
    void performExport();
    void actionHelp();
    // The export view, in the picker's header container.
    std::shared_ptr<FolderSelectionHeaderView> infoHeaderView() override;

    const std::unique_ptr<FileSystemExport>& exporter() const { return exporter_; }
    const std::shared_ptr<USBExportView>& exportView() const { return exportView_; }

    // Lifecycle, public as the platform's.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

private:
    void unexport();

    std::unique_ptr<FileSystemExport> exporter_;
    std::shared_ptr<USBExportView> exportView_;
    bool holdsIdleTimer_ = false;
};
