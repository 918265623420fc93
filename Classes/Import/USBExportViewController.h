#pragma once
// The export screen: the folder picker with several folders ticked at once (ticking a folder
// ticks every folder below it), each tick showing the ticked folders in the file-sharing folder
// at once as directories of hard links (FileSystemExport). Leaving the screen takes them away.
// The screen keeps the device awake while it shows, so a computer can copy for a long time.
//
// Main thread only.

#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Import/FileSystemExport.h"

#include <map>
#include <memory>
#include <vector>

class USBExportView;

class USBExportViewController : public FolderSelectionViewController {
    FND_OBJECT()
public:
    static constexpr const char* kHelpSlides = "info-slide-usbexport";
    static constexpr const char* kUsageEvent = "action-usb-export";

    USBExportViewController();
    ~USBExportViewController() override;

    // Takes back what the last export made, then lists the folders again.
    void loadData();
    void finishedLoadingData();
    // Ticks or unticks the folder (with the folders below it), then exports the new selection.
    void selectedItem(const std::shared_ptr<Folder>& folder);
    void performExport();
    void actionHelp();
    const std::shared_ptr<USBExportView>& infoHeaderView() const { return exportView_; }

    const std::unique_ptr<FileSystemExport>& exporter() const { return exporter_; }
    const std::shared_ptr<USBExportView>& exportView() const { return exportView_; }
    // The ticked folders in the order ticked, those ticked through a folder above included.
    const std::vector<std::shared_ptr<Folder>>& taggedList() const { return taggedList_; }
    // 0 not ticked, 1 ticked, 2 ticked through a folder above.
    int tagged(const std::shared_ptr<Folder>& folder) const;

    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Lifecycle, public as the platform's.
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

private:
    void setTagged(const std::shared_ptr<Folder>& folder, int state);

    std::unique_ptr<FileSystemExport> exporter_;
    std::shared_ptr<USBExportView> exportView_;
    std::vector<std::shared_ptr<Folder>> taggedList_;
    std::map<const Folder*, int> tagged_;
    bool holdsIdleTimer_ = false;
};
