#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"

FND_DEFINE_CLASS(SettingsGUIItemSwitch, "SettingsGUIItemSwitch", SettingsGUILabelItem, c) {
    c.factory();
}

SettingsGUIItemSwitch::~SettingsGUIItemSwitch() = default;

void SettingsGUIItemSwitch::setOn(bool on) {
    on_ = on;
    if (auto s = std::dynamic_pointer_cast<ui::Switch>(SettingsGUILabelItem::contentView())) s->setOn(on, false);
}

std::shared_ptr<ui::Switch> SettingsGUIItemSwitch::switchView() {
    return std::dynamic_pointer_cast<ui::Switch>(contentView());
}

ui::View::Ptr SettingsGUIItemSwitch::loadContentView() {
    auto s = std::make_shared<ui::Switch>(ui::Rect(0, 0, 10, 50));
    s->setOn(on_, false);
    s->addTarget(sharedSelf<SettingsGUIItemSwitch>(), "switched", &SettingsGUIItemSwitch::switched,
                 ui::ControlEventValueChanged);
    return s;
}

void SettingsGUIItemSwitch::switched() {
    if (auto s = switchView()) on_ = s->isOn();
    itemChanged_.invoke(this);
}

void SettingsGUIItemSwitch::updateCell() {
    updateLabelCell();
    if (auto s = switchView()) s->setOn(on_, false);
}
