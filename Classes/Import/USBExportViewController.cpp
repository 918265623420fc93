#include "Classes/Import/USBExportViewController.h"

#include "Classes/Import/USBExportView.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/Model/Folder.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(USBExportViewController, "USBExportViewController", FolderSelectionViewController, c) {
    c.factory();
}

USBExportViewController::USBExportViewController() {
    // Several folders, a ticked folder ticking the folders below it; the store's top level first.
    setSelectionMode(SelectionModeSubtree);
    setShowRootNode(true);
    // Whatever an export left behind when the process ended goes before anything new is made.
    FileSystemExport::cleanUpInterruptedExport();
}

USBExportViewController::~USBExportViewController() {
    if (exporter_) exporter_->unexportFolders();
    if (holdsIdleTimer_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
}

void USBExportViewController::unexport() {
    if (exporter_) exporter_->unexportFolders();
}

// MARK: - View

std::shared_ptr<FolderSelectionHeaderView> USBExportViewController::infoHeaderView() { return exportView_; }

void USBExportViewController::viewDidLoad() {
    FolderSelectionViewController::viewDidLoad();
    auto self = sharedSelf<USBExportViewController>();
    view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleHeight);
    exportView_ = std::make_shared<USBExportView>(gfx::Rect{0, 0, view()->bounds().width(), USBExportView::kHeight});
    exportView_->descriptionLabel()->setText(fnd::localized("USBExportDescriptionMessage"));
    presentation().setInPopOver(DeviceType::isiPadUI());
    // Ticks take effect at once: Help takes the place of the picker's Done.
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        fnd::localized("Help"), ui::BarButtonItemStyle::Done,
        fnd::TargetAction(self, "actionHelp", &USBExportViewController::actionHelp)));
}

void USBExportViewController::viewWillAppear(bool animated) {
    FolderSelectionViewController::viewWillAppear(animated);
    auto theme = HXThemeManager::defaultManager().currentTheme();
    if (auto color = theme ? theme->colorForConstant("USBExportViewBackgroundColor") : std::nullopt)
        view()->setBackgroundColor(*color);
}

void USBExportViewController::viewDidAppear(bool animated) {
    FolderSelectionViewController::viewDidAppear(animated);
    if (!holdsIdleTimer_) {
        holdsIdleTimer_ = true;
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
    }
}

void USBExportViewController::viewWillDisappear(bool animated) {
    FolderSelectionViewController::viewWillDisappear(animated);
    if (holdsIdleTimer_) {
        holdsIdleTimer_ = false;
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    }
    unexport();
    exporter_.reset();
}

void USBExportViewController::viewDidUnload() {
    if (exportView_) exportView_->removeFromSuperview();
    exportView_.reset();
    FolderSelectionViewController::viewDidUnload();
}

// MARK: - Data

void USBExportViewController::loadData() {
    // The exporter belongs to the main thread, where every tick replaces it.
    fnd::performOnMainThreadAndWait([this] { unexport(); });
    FolderSelectionViewController::loadData();
}

void USBExportViewController::selectedItem(const std::shared_ptr<File>& file) {
    FolderSelectionViewController::selectedItem(file);
    unexport();
    performExport();
}

void USBExportViewController::performExport() {
    exporter_ = std::make_unique<FileSystemExport>();
    if (!selection().items().empty()) Relaymark::sharedInstance().registerEvent(kUsageEvent);
    for (const auto& item : selection().items()) {
        auto folder = std::dynamic_pointer_cast<Folder>(item);
        const auto store = folder ? folder->fileStore() : nullptr;
        if (!store) continue;
        const std::string relative = folder->relativePath();
        if (dynamic_cast<CloudFileStore*>(store.get()))
            exporter_->exportFolder(store->unsafeFullPathForFile(relative), relative, "iCloud");
        else
            exporter_->exportFolder(store->fullPathForFile(relative), relative, "local");
    }
}

void USBExportViewController::actionHelp() {
    auto help = std::make_shared<InfoSlideView>(view()->bounds());
    help->setLabelStyle(0);
    help->loadFromPlist(kHelpSlides);
    if (DeviceType::isiPadUI())
        help->showFullscreenInView(nullptr, std::string("USB Export"));
    else
        help->showFullscreenInView(view()->superview(), std::nullopt);
}
