#pragma once
// The themed base of the system's settings screens: the table stands on the current theme's
// settings background colour. Every orientation on the iPad, portrait ones on the iPhone.

#include "External/libraries/HXUI/Settings/SettingsViewController.h"

class QNSettingsBaseViewController : public SettingsViewController {
    FND_OBJECT()
public:
    explicit QNSettingsBaseViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsBaseViewController() override;

    // A new background view in the theme's "SettingsTableViewBackgroundColor".
    void applyBackgroundView();
};
