#include "Classes/Import/AssetGroupPickerViewController.h"

#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"

#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/Folder.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableViewCell.h"

#include <algorithm>
#include <numeric>

FND_DEFINE_CLASS(AssetGroupPickerViewController, "AssetGroupPickerViewController", ui::ViewController, c) {}

namespace {

// The theme's page colour, which its rows are drawn to sit on; the look's dark page without a theme.
gfx::Color themePageColor() {
    auto theme = HXThemeManager::defaultManager().currentTheme();
    auto color = theme ? theme->colorForConstant("BackgroundColor") : std::nullopt;
    return color.value_or(ui::look::color("BackgroundColor", ui::look::Family::Dark));
}

} // namespace

AssetGroupPickerViewController::~AssetGroupPickerViewController() {
    currentAssetPicker_ = nullptr;
    folder_ = nullptr;
    stopLocation();
    if (noAccessView_) noAccessView_->removeFromSuperview();
}

void AssetGroupPickerViewController::viewDidLoad() {
    validateLocationAccess();
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<AssetGroupPickerViewController>();
    tableView_ = std::make_shared<ui::TableView>(view()->bounds());
    tableView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    groups_.clear();
    groups_.reserve(2);
    getGroups();
    // The list sits on the page colour of the theme's rows, so a short list ends without a seam.
    view()->setBackgroundColor(themePageColor());
    tableView_->setBackgroundColor(themePageColor());
    tableView_->setRowHeight(kRowHeight);
    // On the iPad the list lives in a popover, which closes by a tap outside it.
    if (!DeviceType::isiPadUI())
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel,
            fnd::TargetAction(self, "actionCancel", &AssetGroupPickerViewController::actionCancel)));
}

void AssetGroupPickerViewController::validateLocationAccess() {
    auto& defaults = fnd::UserDefaults::standard();
    if (!defaults.objectForKey(kValidatedLocationKey).isNull() || DeviceType::is6OrHigher()) return;
    locationManager_ = std::make_shared<svc::LocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<svc::LocationManagerDelegate>(
        sharedSelf<AssetGroupPickerViewController>()));
    locationManager_->setPurpose(fnd::localized("LocationAccessRequest"));
    locationManager_->startUpdatingLocation();
    defaults.setObject(fnd::Value("1"), kValidatedLocationKey);
}

void AssetGroupPickerViewController::stopLocation() {
    if (locationManager_) locationManager_->stopUpdatingLocation();
}

void AssetGroupPickerViewController::locationManagerDidUpdateToLocation(svc::LocationManager&,
                                                                        const svc::LocationCoordinate&) {
    stopLocation();
}

void AssetGroupPickerViewController::locationManagerDidFailWithError(svc::LocationManager&, int) { stopLocation(); }

void AssetGroupPickerViewController::getGroups() {
    library_ = std::make_shared<svc::PhotoLibrary>();
    int error = 0;
    for (const auto& group : library_->groups(&error)) {
        if (includePhotos_ && !includeVideos_) group->setAssetsFilter(svc::AssetsFilter::Photos);
        else if (includeVideos_ && !includePhotos_) group->setAssetsFilter(svc::AssetsFilter::Videos);
        groups_.push_back(std::make_shared<AssetGroup>(group));
    }
    finishedGettingGroups(error);
}

void AssetGroupPickerViewController::finishedGettingGroups(int errorCode) {
    if (errorCode == svc::PhotoLibrary::kErrorAccessDenied) {
        showAccessDenied();
        return;
    }
    if (groups_.empty()) {
        showEmptyMessage();
        return;
    }
    std::stable_sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) { return a->sortGroup(*b); });
    std::weak_ptr<AssetGroupPickerViewController> weak = sharedSelf<AssetGroupPickerViewController>();
    fnd::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock(); self && self->tableView_) self->tableView_->reloadData();
    });
}

void AssetGroupPickerViewController::showEmptyMessage() {
    view()->setBackgroundColor(gfx::Color::clear());
    emptyMessageView_ = EmptyMessageView::emptyMessageWithTitle(
        fnd::localized("NoMediaImportTitle"), fnd::localized("NoMediaImportMessage"), "empty-image-no-media", "");
    emptyMessageView_->setFrame({0, 0, view()->bounds().width(), 370});
    emptyMessageView_->setYOffset(-40);
    emptyMessageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    tableView_->setSeparatorColor(gfx::Color::clear());
    tableView_->addSubview(emptyMessageView_);
    if (auto popover = popOverController_.lock()) popover->setPopoverContentSize(contentSizeForViewInPopover());
}

void AssetGroupPickerViewController::showAccessDenied() {
    noAccessView_ = std::make_shared<AssetPickerAccessDenied>(view()->bounds());
    noAccessView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorColor(gfx::Color::clear());
    tableView_->addSubview(noAccessView_);
    if (auto popover = popOverController_.lock()) {
        popover->setPopoverContentSize(contentSizeForViewInPopover());
        popover->resizeToContentAnimated(true);
    }
}

void AssetGroupPickerViewController::viewWillAppear(bool animated) {
    currentAssetPicker_ = nullptr;
    ui::ViewController::viewWillAppear(animated);
    // Under a translucent bar the first row starts below it.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const bool under = navigation && !navigation->isNavigationBarHidden() && navigation->navigationBar()->isTranslucent();
    tableView_->setContentInset({under ? navigation->navigationBar()->frame().height() : 0, 0, 0, 0});
}

void AssetGroupPickerViewController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell,
                                                              const ui::IndexPath&) {
    // The rows take the theme's look; the counts stay a quieter grey beside the names.
    cell.detailTextLabel()->setTextColor(ui::look::color("SecondaryTextColor", ui::look::Family::Dark));
}
void AssetGroupPickerViewController::cancelImport() {
    if (currentAssetPicker_) currentAssetPicker_->cancelImport();
}

ui::Size AssetGroupPickerViewController::contentSizeForViewInPopover() const {
    if (noAccessView_) return noAccessView_->frame().size;
    if (emptyMessageView_) return emptyMessageView_->frame().size;
    return {kDefaultPopoverSide, kDefaultPopoverSide};
}

std::uint32_t AssetGroupPickerViewController::totalAssetCount() const {
    return std::accumulate(groups_.begin(), groups_.end(), std::uint32_t{0}, [](std::uint32_t sum, const auto& group) {
        group->populate();
        return sum + group->count();
    });
}

void AssetGroupPickerViewController::actionCancel() {
    if (auto delegate = delegate_.lock()) delegate->assetGroupPickerDidCancel(*this);
}

int AssetGroupPickerViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return groups_.empty() ? 0 : static_cast<int>(groups_.size()) + 1;
}

std::shared_ptr<ui::TableViewCell> AssetGroupPickerViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->detailTextLabel()->setTextColor(gfx::Color::white(1.0 / 3.0));
        cell->detailTextLabel()->setTextAlignment(ui::TextAlignment::Left);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < groups_.size()) {
        auto& group = *groups_[row];
        group.populate();
        cell->textLabel()->setText(group.name());
        cell->imageView()->setImage(group.image());
        cell->detailTextLabel()->setText(fnd::format("(%d)", static_cast<int>(group.count())));
    } else {
        cell->textLabel()->setText("All");
        cell->imageView()->setImage(nullptr);
        cell->detailTextLabel()->setText(fnd::format("(%d)", static_cast<int>(totalAssetCount())));
    }
    return cell;
}

void AssetGroupPickerViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    std::optional<std::string> name;
    unsigned type = kAllRowType;
    if (row < groups_.size()) {
        auto& group = *groups_[row];
        group.populate();
        if (group.count() == 0) {
            tableView.deselectRowAtIndexPath(indexPath, false);
            return;
        }
        name = group.name();
        type = group.type();
    }
    auto picker = std::make_shared<AssetPickerViewController>();
    picker->setDelegate(std::static_pointer_cast<AssetPickerViewControllerDelegate>(
        sharedSelf<AssetGroupPickerViewController>()));
    picker->setTitle(name.value_or(""));
    picker->setGroupType(type);
    picker->setCanPickPhotos(includePhotos_);
    picker->setCanPickVideos(includeVideos_);
    picker->setGroupName(name);
    picker->setImportFolder(folder_);
    picker->setSelectOneOnly(selectOneOnly_);
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        navigation->pushViewController(picker, true);
    else if (auto layered = layeredNavigationController(*this))
        layered->pushViewController(picker, true);
    currentAssetPicker_ = picker;
}

// --- Relays -------------------------------------------------------------------------------------------

void AssetGroupPickerViewController::assetPickerDidCancel(AssetPickerViewController&) {
    if (auto delegate = delegate_.lock()) delegate->assetGroupPickerDidCancel(*this);
    currentAssetPicker_ = nullptr;
}

void AssetGroupPickerViewController::assetPickerStartedImportingAssets(AssetPickerViewController&,
                                                                       const MediaList& assets) {
    if (auto delegate = delegate_.lock()) delegate->assetGroupPickerStartedImportingAssets(*this, assets);
}

std::optional<bool> AssetGroupPickerViewController::assetPickerShouldImportAsset(AssetPickerViewController&,
                                                                                AssetPickerItem& item) {
    auto delegate = delegate_.lock();
    if (!delegate) return std::nullopt;
    return delegate->assetGroupPickerShouldImportAsset(*this, item);
}

void AssetGroupPickerViewController::assetPickerUpdatedStatus(AssetPickerViewController& picker) {
    if (auto delegate = delegate_.lock()) delegate->assetPickerUpdatedStatus(picker);
}

void AssetGroupPickerViewController::assetPickerImportedAssets(AssetPickerViewController&, const MediaList& assets) {
    if (auto delegate = delegate_.lock()) delegate->assetGroupPickerImportedAssets(*this, assets);
}

void AssetGroupPickerViewController::assetPickerWillDisappearWhileImporting(AssetPickerViewController& picker) {
    if (auto delegate = delegate_.lock()) delegate->assetPickerWillDisappearWhileImporting(picker);
}

void AssetGroupPickerViewController::assetPickerWantsToHide(AssetPickerViewController& picker) {
    if (auto delegate = delegate_.lock()) delegate->assetPickerWantsToHide(picker);
}

void AssetGroupPickerViewController::assetPickerDidApplyOffset(AssetPickerViewController& picker) {
    if (auto delegate = delegate_.lock()) delegate->assetPickerDidApplyOffset(picker);
}

void AssetGroupPickerViewController::assetPickerDidSelectAsset(AssetPickerViewController& picker,
                                                              AssetPickerItem& item) {
    if (auto delegate = delegate_.lock()) delegate->assetPickerDidSelectAsset(picker, item);
}
