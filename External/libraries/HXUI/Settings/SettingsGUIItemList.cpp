#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"

#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/Settings/SettingsListViewController.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(SettingsGUIItemList, "SettingsGUIItemList", SettingsGUILabelItem, c) {
    c.factory();
}

namespace {

// The colour of values in settings rows.
const gfx::Color kValueColor = gfx::Color(50 / 255.0, 79 / 255.0, 133 / 255.0);

} // namespace

SettingsGUIItemList::SettingsGUIItemList() = default;

SettingsGUIItemList::SettingsGUIItemList(std::string label, Items items)
    : SettingsGUILabelItem(std::move(label)), items_(std::move(items)) {}

SettingsGUIItemList::~SettingsGUIItemList() = default;

SettingsListItem::Ptr SettingsGUIItemList::selectedItem() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= int(items_.size())) return nullptr;
    return items_[std::size_t(selectedIndex_)];
}

void SettingsGUIItemList::setSelectedKey(std::int32_t key) {
    int index = 0;
    for (; index < int(items_.size()); ++index)
        if (items_[std::size_t(index)] && items_[std::size_t(index)]->key() == key) break;
    selectedIndex_ = index;
}

void SettingsGUIItemList::setSelectedKeyStr(const std::string& key) {
    int index = 0;
    for (; index < int(items_.size()); ++index)
        if (items_[std::size_t(index)] && items_[std::size_t(index)]->keyStr() == key) break;
    selectedIndex_ = index;
}

void SettingsGUIItemList::setFooterText(std::string key) {
    footerText_ = std::move(key);
    if (auto list = reportingList_.lock()) list->setFooterText(fnd::localized(footerText_));
}

std::shared_ptr<ui::Label> SettingsGUIItemList::descriptionLabel() {
    return std::dynamic_pointer_cast<ui::Label>(contentView());
}

ui::View::Ptr SettingsGUIItemList::loadContentView() {
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 50));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Right);
    if (styleCell()) {
        label->setTextColor(kValueColor);
        label->setHighlightedTextColor(gfx::Color(1, 1, 1));
        label->setFont(gfx::Font::systemFont(17));
    }
    return label;
}

ui::TableViewCellAccessoryType SettingsGUIItemList::accessoryType() const {
    return ui::TableViewCellAccessoryType::DisclosureIndicator;
}

void SettingsGUIItemList::updateCell() {
    if (auto label = descriptionLabel()) {
        auto chosen = selectedItem();
        label->setText(chosen ? chosen->title() : std::string());
    }
    updateLabelCell();
}

void SettingsGUIItemList::itemSelected(const Screen& screen) {
    switch (displayStyle_) {
    case DisplayStyleActionSheet:
        showActionSheet();
        break;
    case DisplayStylePush:
    case DisplayStyleModal:
        showList(screen);
        break;
    default:
        break;
    }
}

void SettingsGUIItemList::showActionSheet() {
    // The sheet keeps itself while it shows.
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->setTitle({});
    sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(sharedSelf<SettingsGUIItemList>()));
    for (const auto& choice : items_) sheet->addButtonWithTitle(choice ? choice->title() : std::string());
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(fnd::localized("Cancel")));
    auto windows = ui::Application::sharedApplication().windows();
    if (!windows.empty()) sheet->showInView(windows.front());
}

void SettingsGUIItemList::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index < 0 || index == sheet.cancelButtonIndex() || index >= int(items_.size())) return;
    selectedIndex_ = index;
    updateCell();
    itemChanged_.invoke(this);
}

void SettingsGUIItemList::showList(const Screen& screen) {
    if (!screen) return;
    auto callingTable = screen->tableView();
    auto list = std::make_shared<SettingsListViewController>(callingTable->style());
    auto self = sharedSelf<SettingsGUIItemList>();
    list->setAction(fnd::TargetAction(self, "listViewControllerSelected:",
                                      &SettingsGUIItemList::listViewControllerSelected));
    list->setSelectedIndex(selectedIndex_);
    list->setTitle(fnd::localized(label()));
    list->setItems(items_);
    std::weak_ptr<SettingsGUIItemList> weak = self;
    list->setCellFormat([weak](ui::TableViewCell& cell, const SettingsListItem::Ptr& item) {
        if (auto row = weak.lock()) row->formatCell(cell, item);
    });
    list->setFooterText(fnd::localized(footerText_));
    auto listTable = list->tableView();
    // A screen drawn on a background view (a theme's settings ground) hands it on, so the list's
    // footer lies on the same ground as the screen's own and reads in the theme's colours; without
    // it the list showed whatever lay behind (a popover's dark panel under a light theme's text).
    if (inheritBackground_ || callingTable->backgroundView()) {
        auto background = std::make_shared<ui::View>();
        if (auto calling = callingTable->backgroundView()) background->setBackgroundColor(calling->backgroundColor());
        listTable->setBackgroundView(background);
    }
    listTable->setBackgroundColor(callingTable->backgroundColor());
    list->setContentSizeForViewInPopover(screen->contentSizeForViewInPopover());

    if (displayStyle_ == DisplayStylePush) {
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen->navigationController()))
            nav->pushViewController(list, true);
        return;
    }
    auto nav = HXNavigationController::withRootViewController(list);
    list->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionDone", &SettingsGUIItemList::actionDone)));
    modalScreen_ = screen;
    screen->presentViewController(nav, true);
}

void SettingsGUIItemList::actionDone() {
    if (!modalScreen_) return;
    auto screen = std::move(modalScreen_);
    screen->dismissViewControllerAnimated(true);
}

void SettingsGUIItemList::listViewControllerSelected(SettingsListViewController* list) {
    if (!list || list->selectedIndex() == selectedIndex_) return;
    selectedIndex_ = list->selectedIndex();
    updateCell();
    reportingList_ = list->sharedSelf<SettingsListViewController>();
    itemChanged_.invoke(this);
    reportingList_.reset();
}

void SettingsGUIItemList::formatCell(ui::TableViewCell& cell, const SettingsListItem::Ptr& item) {
    if (itemFormatCell_) itemFormatCell_(cell, item);
}
