#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"

#include "External/libraries/HXUI/Settings/SettingsViewController.h"

FND_DEFINE_CLASS(SettingsGUIItem, "SettingsGUIItem", fnd::Object, c) {
    c.factory();
}

SettingsGUIItem::SettingsGUIItem() = default;

SettingsGUIItem::~SettingsGUIItem() = default;

std::shared_ptr<ui::TableViewCell> SettingsGUIItem::cell() {
    if (!cell_) loadCell();
    return cell_;
}

void SettingsGUIItem::itemSelected(const Screen&) {
    selectAction_.invoke(this);
}

void SettingsGUIItem::itemDeleted(const Screen&) {
    deleteAction_.invoke(this);
}
