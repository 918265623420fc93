#pragma once
// The screen that takes files from the file-sharing folder into a vault folder: help slides on
// how to copy files from a computer, and the import's progress (a panel on the iPad, a toolbar
// on the iPhone). While it shows it looks at the folder twice a second and starts a run of its
// importer whenever files wait there and no run is going on. Leaving the screen cancels the
// importer. Files that could not be taken are counted apart ("%i files imported, %i failed").
//
// Main thread only.

#include "Classes/Browsing/ImportNotifications.h"
#include "Classes/Import/FileSystemImport.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "Platform/UIKit/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}
namespace ui {
class Toolbar;
}
class File;
class ImportStatusPanelView;
class ImportStatusToolbarView;


class USBImportViewController : public ui::ViewController,
                                public InfoSlideViewDelegate,
                                public FileSystemImportDelegate {
    FND_OBJECT()
public:
    static constexpr double kPollInterval = 0.5;
    static constexpr double kFinishDelay = 2.0;
    static constexpr const char* kHelpSlides = "usb-import-info-slide";
    static constexpr const char* kNoExtensionMessage = "Files with no extension were not imported";

    USBImportViewController();
    ~USBImportViewController() override;

    const std::shared_ptr<File>& folder() const { return folder_; }
    // Before the screen shows.
    void setFolder(std::shared_ptr<File> folder) { folder_ = std::move(folder); }
    const std::shared_ptr<FileSystemImport>& importer() const { return importer_; }
    void setImporter(std::shared_ptr<FileSystemImport> importer);

    void checkFilesAvailable();
    void updateProgress();
    void delayedFinish();
    void doneButton();
    // What the status shows now.
    std::string progressText() const;
    ui::Size contentSizeForViewInPopover() const override { return {480, 560}; }

    // InfoSlideViewDelegate
    void infoSlideChangedPage(int page) override { (void)page; }
    // FileSystemImportDelegate
    void fileImportFilesStarted(const std::vector<std::string>& paths) override;
    void fileImportFileSuccess(const std::string& path) override;
    void fileImportFileError(const std::string& path) override;
    void fileImportFileRefused(const std::string& path, const std::string& message) override;
    void fileImportFilesFinished() override;
    void fileImportFilesCancelled() override;

    const std::shared_ptr<InfoSlideView>& slideView() const { return slideView_; }
    const std::shared_ptr<ImportStatusPanelView>& progressPanelView() const { return progressPanelView_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ImportStatusToolbarView>& importToolbarView() const { return importToolbarView_; }
    std::int32_t filesImported() const { return filesImported_; }
    std::int32_t filesFailed() const { return filesFailed_; }
    std::int32_t totalFiles() const { return totalFiles_; }
    bool isImporting() const { return isImporting_; }
    bool showNoExtensionWarning() const { return showNoExtensionWarning_; }
    // Why files stayed in the file-sharing folder, shown once the runs are over.
    const std::vector<std::string>& refusalMessages() const { return refusalMessages_; }

    // Lifecycle, public as the platform's.
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<File> folder_;
    std::shared_ptr<FileSystemImport> importer_;
    std::shared_ptr<InfoSlideView> slideView_;
    std::shared_ptr<ImportStatusPanelView> progressPanelView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ImportStatusToolbarView> importToolbarView_;
    std::int32_t filesImported_ = 0;
    std::int32_t filesFailed_ = 0;
    std::int32_t totalFiles_ = 0;
    std::shared_ptr<fnd::Timer> importTimer_;
    bool isImporting_ = false;
    bool showNoExtensionWarning_ = false;
    std::vector<std::string> refusalMessages_;
};
