#include "Classes/Import/USBExportViewController.h"

#include "Classes/Browsing/ListTaggedView.h"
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
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableViewCell.h"

#include <algorithm>

FND_DEFINE_CLASS(USBExportViewController, "USBExportViewController", FolderSelectionViewController, c) {
    c.factory();
}

namespace {

constexpr double kTagSide = 44;

gfx::Image::Ptr themeImage(const char* name) {
    auto theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageNamed(name) : nullptr;
}

} // namespace

USBExportViewController::USBExportViewController() {
    // Several folders, the root's folders listed under it.
    setShowRootNode(true);
    // Whatever an export left behind when the process ended goes before anything new is made.
    FileSystemExport::cleanUpInterruptedExport();
}

USBExportViewController::~USBExportViewController() {
    if (exporter_) exporter_->unexportFolders();
    if (holdsIdleTimer_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
}

int USBExportViewController::tagged(const std::shared_ptr<Folder>& folder) const {
    auto found = tagged_.find(folder.get());
    return found == tagged_.end() ? 0 : found->second;
}

void USBExportViewController::setTagged(const std::shared_ptr<Folder>& folder, int state) {
    auto listed = std::find(taggedList_.begin(), taggedList_.end(), folder);
    if (state == 0) {
        tagged_.erase(folder.get());
        if (listed != taggedList_.end()) taggedList_.erase(listed);
        return;
    }
    tagged_[folder.get()] = state;
    if (listed == taggedList_.end()) taggedList_.push_back(folder);
}

// MARK: - View

void USBExportViewController::viewDidLoad() {
    FolderSelectionViewController::viewDidLoad();
    auto self = sharedSelf<USBExportViewController>();
    view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleHeight);
    exportView_ = std::make_shared<USBExportView>(gfx::Rect{0, 0, view()->bounds().width(), USBExportView::kHeight});
    exportView_->descriptionLabel()->setText(fnd::localized("USBExportDescriptionMessage"));
    view()->addSubview(exportView_);
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        fnd::localized("Help"), ui::BarButtonItemStyle::Done,
        fnd::TargetAction(self, "actionHelp", &USBExportViewController::actionHelp)));
    finishedLoadingData();
}

void USBExportViewController::viewWillLayoutSubviews() {
    FolderSelectionViewController::viewWillLayoutSubviews();
    const auto bounds = view()->bounds();
    if (exportView_) exportView_->setFrame({0, 0, bounds.width(), USBExportView::kHeight});
    if (tableView())
        tableView()->setFrame({0, USBExportView::kHeight, bounds.width(), bounds.height() - USBExportView::kHeight});
}

void USBExportViewController::viewWillAppear(bool animated) {
    FolderSelectionViewController::viewWillAppear(animated);
    auto theme = HXThemeManager::defaultManager().currentTheme();
    if (auto color = theme ? theme->colorForConstant("USBExportViewBackgroundColor") : std::nullopt) {
        view()->setBackgroundColor(*color);
        if (tableView()) tableView()->setBackgroundColor(*color);
    }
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
    if (exporter_) exporter_->unexportFolders();
    exporter_.reset();
}

void USBExportViewController::viewDidUnload() {
    exportView_.reset();
    FolderSelectionViewController::viewDidUnload();
}

// MARK: - Data

void USBExportViewController::loadData() {
    if (exporter_) exporter_->unexportFolders();
    taggedList_.clear();
    tagged_.clear();
    FolderSelectionViewController::loadData();
}

void USBExportViewController::finishedLoadingData() {
    if (tableView()) tableView()->reloadData();
}

void USBExportViewController::selectedItem(const std::shared_ptr<Folder>& folder) {
    const auto& rows = this->rows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.folder == folder; });
    if (row == rows.end()) return;
    const int state = tagged(folder);
    // A folder ticked through the one above it goes with that one.
    if (state == 2) return;
    const bool tick = state == 0;
    setTagged(folder, tick ? 1 : 0);
    for (auto below = row + 1; below != rows.end() && below->depth > row->depth; ++below)
        setTagged(below->folder, tick ? 2 : 0);
    if (tableView()) tableView()->reloadData();
    if (exporter_) exporter_->unexportFolders();
    performExport();
}

void USBExportViewController::performExport() {
    exporter_ = std::make_unique<FileSystemExport>();
    if (!taggedList_.empty()) Relaymark::sharedInstance().registerEvent(kUsageEvent);
    for (const auto& folder : taggedList_) {
        const auto& store = folder->fileStore();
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

// MARK: - Table

std::shared_ptr<ui::TableViewCell> USBExportViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = FolderSelectionViewController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    const auto& folder = rows()[static_cast<std::size_t>(indexPath.row)].folder;
    auto mark = std::dynamic_pointer_cast<ListTaggedView>(cell->accessoryView());
    if (!mark) {
        mark = std::make_shared<ListTaggedView>(gfx::Rect{0, 0, kTagSide, kTagSide});
        mark->setOnIconImage(themeImage("list-tag-on.png"));
        mark->setOffIconImage(themeImage("list-tag-off.png"));
        mark->setIsTaggable(true);
        cell->setAccessoryView(mark);
    }
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    mark->setIsOn(tagged(folder));
    return cell;
}

void USBExportViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows().size()) return;
    selectedItem(rows()[static_cast<std::size_t>(indexPath.row)].folder);
}
