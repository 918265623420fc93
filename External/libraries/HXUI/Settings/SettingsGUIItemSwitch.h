#pragma once
// A row with an on/off switch at the right; a change of the switch updates `on` and is reported.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/Switch.h"

class SettingsGUIItemSwitch : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    SettingsGUIItemSwitch() = default;
    explicit SettingsGUIItemSwitch(std::string label, bool on = false)
        : SettingsGUILabelItem(std::move(label)), on_(on) {}
    ~SettingsGUIItemSwitch() override;

    bool on() const { return on_; }
    void setOn(bool on);
    const fnd::TargetAction& itemChanged() const { return itemChanged_; }
    // Sent with this item after the user turned the switch.
    void setItemChanged(fnd::TargetAction action) { itemChanged_ = std::move(action); }
    std::shared_ptr<ui::Switch> switchView();

    void updateCell() override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    void switched();

    bool on_ = false;
    fnd::TargetAction itemChanged_;
};
