#include "Classes/Import/AssetGroupPickerViewController.h"

#include "Classes/Model/Folder.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Text.h"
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

constexpr auto kFamily = ui::look::Family::Light;
constexpr unsigned kAllRowType = 1;

// Saved photos first, then the photo stream, then the others by name as people sort them.
bool groupComesFirst(const std::shared_ptr<svc::PhotoLibraryGroup>& a, const std::shared_ptr<svc::PhotoLibraryGroup>& b) {
    for (unsigned type : {svc::PhotoLibraryGroup::kTypeSavedPhotos, svc::PhotoLibraryGroup::kTypePhotoStream}) {
        if ((a->type() == type) != (b->type() == type)) return a->type() == type;
        if (a->type() == type) break;
    }
    return fnd::text::localizedStandardCompare(a->name(), b->name()) == fnd::text::Ordering::Ascending;
}

} // namespace

AssetGroupPickerViewController::~AssetGroupPickerViewController() {
    currentAssetPicker_ = nullptr;
    folder_ = nullptr;
}

void AssetGroupPickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<AssetGroupPickerViewController>();
    view()->setBackgroundColor(ui::look::color("BackgroundColor", kFamily));
    tableView_ = std::make_shared<ui::TableView>(view()->bounds());
    tableView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setBackgroundColor(ui::look::color("BackgroundColor", kFamily));
    tableView_->setSeparatorColor(ui::look::color("SeparatorColor", kFamily));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    // On the iPad the list lives in a popover, which closes by a tap outside it.
    if (fnd::Device::idiom() != fnd::InterfaceIdiom::Pad)
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel,
            fnd::TargetAction(self, "actionCancel", &AssetGroupPickerViewController::actionCancel)));
    getGroups();
}

void AssetGroupPickerViewController::getGroups() {
    library_ = std::make_shared<svc::PhotoLibrary>();
    groups_.clear();
    if (library_->authorizationStatus() == svc::PhotoLibraryAuthorization::Denied) {
        noAccessView_ = messageView(fnd::localized("MediaAccessDeniedTitle"), fnd::localized("MediaAccessDeniedIOS6"));
        tableView_->setSeparatorColor(gfx::Color::clear());
        tableView_->addSubview(noAccessView_);
        return;
    }
    groups_ = library_->groups();
    if (groups_.empty()) {
        emptyMessageView_ = messageView(fnd::localized("NoMediaImportTitle"), fnd::localized("NoMediaImportMessage"));
        tableView_->setSeparatorColor(gfx::Color::clear());
        tableView_->addSubview(emptyMessageView_);
        return;
    }
    std::stable_sort(groups_.begin(), groups_.end(), groupComesFirst);
    tableView_->reloadData();
}

std::shared_ptr<ui::View> AssetGroupPickerViewController::messageView(const std::string& title,
                                                                      const std::string& message) {
    const double width = view()->bounds().width();
    const double margin = ui::look::metric("AlertMargin");
    auto panel = std::make_shared<ui::View>(fnd::Rect{0, 0, width, 370});
    panel->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    panel->setBackgroundColor(std::nullopt);
    auto heading = std::make_shared<ui::Label>(fnd::Rect{margin, 120, width - 2 * margin, 28});
    heading->setText(title);
    heading->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeTitle")));
    heading->setTextColor(ui::look::color("TextColor", kFamily));
    heading->setTextAlignment(ui::TextAlignment::Center);
    heading->setBackgroundColor(std::nullopt);
    heading->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    panel->addSubview(heading);
    auto detail = std::make_shared<ui::Label>(fnd::Rect{margin, 154, width - 2 * margin, 80});
    detail->setText(message);
    detail->setNumberOfLines(5);
    detail->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeAlertMessage")));
    detail->setTextColor(ui::look::color("SecondaryTextColor", kFamily));
    detail->setTextAlignment(ui::TextAlignment::Center);
    detail->setBackgroundColor(std::nullopt);
    detail->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    panel->addSubview(detail);
    return panel;
}

void AssetGroupPickerViewController::viewWillAppear(bool animated) {
    currentAssetPicker_ = nullptr;
    ui::ViewController::viewWillAppear(animated);
}

void AssetGroupPickerViewController::viewWillLayoutSubviews() {
    for (const auto& message : {noAccessView_, emptyMessageView_})
        if (message) message->setFrame({0, 0, view()->bounds().width(), 370});
}

std::size_t AssetGroupPickerViewController::countOfGroup(const svc::PhotoLibraryGroup& group) const {
    // The library holds pictures only, so a list of videos alone offers nothing.
    return includePhotos_ ? group.numberOfAssets() : 0;
}

std::size_t AssetGroupPickerViewController::totalAssetCount() const {
    return std::accumulate(groups_.begin(), groups_.end(), std::size_t{0},
                           [this](std::size_t sum, const auto& group) { return sum + countOfGroup(*group); });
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
        cell->textLabel()->setTextColor(ui::look::color("TextColor", kFamily));
        cell->detailTextLabel()->setTextColor(ui::look::color("SecondaryTextColor", kFamily));
        cell->detailTextLabel()->setTextAlignment(ui::TextAlignment::Left);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < groups_.size()) {
        const auto& group = *groups_[row];
        cell->textLabel()->setText(group.name());
        cell->imageView()->setImage(includePhotos_ ? group.posterImage() : nullptr);
        cell->detailTextLabel()->setText(fnd::format("(%d)", static_cast<int>(countOfGroup(group))));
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
    auto picker = std::make_shared<AssetPickerViewController>();
    std::vector<std::shared_ptr<svc::PhotoLibraryAsset>> assets;
    if (row < groups_.size()) {
        const auto& group = *groups_[row];
        if (countOfGroup(group) == 0) {
            tableView.deselectRowAtIndexPath(indexPath, false);
            return;
        }
        picker->setTitle(group.name());
        picker->setGroupName(group.name());
        picker->setGroupType(group.type());
        assets = group.assets();
    } else {
        picker->setGroupType(kAllRowType);
        for (const auto& group : groups_) assets.insert(assets.end(), group->assets().begin(), group->assets().end());
    }
    picker->setDelegate(std::static_pointer_cast<AssetPickerViewControllerDelegate>(
        sharedSelf<AssetGroupPickerViewController>()));
    picker->setAssets(includePhotos_ ? std::move(assets) : decltype(assets){});
    picker->setCanPickPhotos(includePhotos_);
    picker->setSelectOneOnly(selectOneOnly_);
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        navigation->pushViewController(picker, true);
    currentAssetPicker_ = picker;
}

void AssetGroupPickerViewController::assetPickerDidCancel(AssetPickerViewController&) {
    if (auto delegate = delegate_.lock()) delegate->assetGroupPickerDidCancel(*this);
    currentAssetPicker_ = nullptr;
}

void AssetGroupPickerViewController::assetPickerImportedAssets(AssetPickerViewController&,
                                                               const std::vector<std::shared_ptr<MediaFile>>& assets) {
    if (auto delegate = delegate_.lock()) delegate->assetGroupPickerImportedAssets(*this, assets);
}
