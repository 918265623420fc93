#include "External/libraries/HXUI/Settings/SettingsGUISection.h"

#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"

FND_DEFINE_CLASS(SettingsGUISection, "SettingsGUISection", fnd::Object, c) {
    c.factory();
}

SettingsGUISection::~SettingsGUISection() = default;

void SettingsGUISection::addItem(std::shared_ptr<SettingsGUIItem> item) {
    if (item) items_.push_back(std::move(item));
}
