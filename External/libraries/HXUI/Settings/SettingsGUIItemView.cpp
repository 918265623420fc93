#include "External/libraries/HXUI/Settings/SettingsGUIItemView.h"

#include "External/libraries/HXUI/Settings/ItemViewCell.h"

FND_DEFINE_CLASS(SettingsGUIItemView, "SettingsGUIItemView", SettingsGUIItem, c) {
    c.factory();
}

SettingsGUIItemView::SettingsGUIItemView() {
    setCellID("SettingsGUIItemView");
}

SettingsGUIItemView::SettingsGUIItemView(ui::View::Ptr view) : SettingsGUIItemView() {
    view_ = std::move(view);
}

SettingsGUIItemView::~SettingsGUIItemView() = default;

void SettingsGUIItemView::loadCell() {
    setCell(std::make_shared<ItemViewCell>(ui::TableViewCellStyle::Default, std::string(), useNormalTableStylings_));
}

void SettingsGUIItemView::updateCell() {
    auto cell = std::dynamic_pointer_cast<ItemViewCell>(this->cell());
    if (!cell) return;
    cell->setViewAlignment(viewAlignment_);
    cell->setContentPadding(contentPadding_);
    cell->setView(view_);
    cell->setNeedsLayout();
}

double SettingsGUIItemView::customRowHeight() const {
    return (view_ ? view_->frame().height() : 0) + contentPadding_.top + contentPadding_.bottom;
}
