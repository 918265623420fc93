#pragma once
// The row of the two header buttons, 60 points high whatever the table's row height. The screen
// that shows it attaches its own actions to the buttons.

#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtonsCell.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"

class QNSettingsItemHeaderButtons : public SettingsGUIItem {
    FND_OBJECT()
public:
    QNSettingsItemHeaderButtons();
    ~QNSettingsItemHeaderButtons() override;

    std::shared_ptr<QNSettingsItemHeaderButtonsCell> buttonCell();

    void loadCell() override;
    void updateCell() override;
    bool hasCustomRowHeight() const override { return true; }
    double customRowHeight() const override { return 60; }
};
