#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"

FND_DEFINE_CLASS(QNSettingsBaseViewController, "QNSettingsBaseViewController", SettingsViewController, c) {
    c.factory();
}

QNSettingsBaseViewController::QNSettingsBaseViewController(ui::TableViewStyle style)
    : SettingsViewController(style) {
    applyBackgroundView();
}

QNSettingsBaseViewController::~QNSettingsBaseViewController() = default;

void QNSettingsBaseViewController::applyBackgroundView() {
    auto background = std::make_shared<ui::View>();
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
        background->setBackgroundColor(theme->colorForConstant("SettingsTableViewBackgroundColor"));
    setBackgroundView(background);
}
