#include "External/libraries/HXUI/Settings/SettingsListViewController.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "External/libraries/HXUI/Settings/TranslucentBarInset.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/Label.h"

FND_DEFINE_CLASS(SettingsListViewController, "SettingsListViewController", ui::TableViewController, c) {
    c.factory();
}

SettingsListViewController::SettingsListViewController(ui::TableViewStyle)
    : ui::TableViewController(ui::TableViewStyle::Grouped) {
    setWantsFullScreenLayout(true);
    setContentSizeForViewInPopover({480, 580});
}

SettingsListViewController::~SettingsListViewController() = default;

void SettingsListViewController::initWithStyle(ui::TableViewStyle) {
    ui::TableViewController::initWithStyle(ui::TableViewStyle::Grouped);
}

void SettingsListViewController::setItems(const std::vector<SettingsListItem::Ptr>& items) {
    items_.assign(items.begin(), items.end());
}

void SettingsListViewController::setFooterText(std::optional<std::string> text) {
    footerText_ = std::move(text);
    if (isViewLoaded()) tableView()->reloadData();
}

void SettingsListViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    if (SettingsViewController::clearBackgroundView()) tableView()->setBackgroundView(std::make_shared<ui::View>());
}

// Pushed by a settings screen, the list runs under the same translucent bar.
void SettingsListViewController::viewWillAppear(bool animated) {
    ui::TableViewController::viewWillAppear(animated);
    insetTableBelowTranslucentBar(*this);
}

void SettingsListViewController::viewDidLayoutSubviews() {
    ui::TableViewController::viewDidLayoutSubviews();
    insetTableBelowTranslucentBar(*this);
}

unsigned SettingsListViewController::supportedInterfaceOrientations() const {
    return DeviceType::isiPadUI() ? unsigned(ui::InterfaceOrientationMaskAll)
                                  : unsigned(ui::InterfaceOrientationMaskPortrait |
                                             ui::InterfaceOrientationMaskPortraitUpsideDown);
}

std::optional<bool>
SettingsListViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << unsigned(o))) != 0;
}

int SettingsListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return int(items_.size());
}

std::shared_ptr<ui::TableViewCell>
SettingsListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCellWithIdentifier("SettingsListCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SettingsListCell");
    auto label = cell->textLabel();
    SettingsListItem::Ptr choice;
    if (ip.row >= 0 && ip.row < int(items_.size())) {
        const Entry& entry = items_[std::size_t(ip.row)];
        if (const auto* text = std::get_if<std::string>(&entry)) {
            label->setText(*text);
        } else {
            choice = std::get<SettingsListItem::Ptr>(entry);
            if (!choice) {
                label->setText({});
            } else if (choice->longTitle()) {
                label->setText(*choice->longTitle());
            } else if (!choice->title().empty()) {
                label->setText(choice->title());
            } else {
                label->setText(fnd::format("%i", choice->key()));
            }
        }
    }
    label->setFont(choice && choice->font() ? choice->font() : gfx::Font::boldSystemFont(17));
    cell->setCheckmarkColor(HXThemeManager::defaultManager().checkmarkColor());
    cell->setAccessoryType(ip.row == selectedIndex_ ? ui::TableViewCellAccessoryType::Checkmark
                                                    : ui::TableViewCellAccessoryType::None);
    if (cellFormat_) cellFormat_(*cell, choice);
    return cell;
}

std::optional<std::string> SettingsListViewController::tableViewTitleForFooterInSection(ui::TableView&, int) {
    if (footerText_ && footerText_->empty()) return std::nullopt;
    return footerText_;
}

void SettingsListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
    selectedIndex_ = ip.row;
    table.reloadData();
    action_.invoke(this);
}
