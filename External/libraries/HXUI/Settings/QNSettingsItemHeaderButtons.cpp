#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtons.h"

FND_DEFINE_CLASS(QNSettingsItemHeaderButtons, "QNSettingsItemHeaderButtons", SettingsGUIItem, c) {
    c.factory();
}

QNSettingsItemHeaderButtons::QNSettingsItemHeaderButtons() {
    setCellID("QNSettingsItemHeaderButtons");
}

QNSettingsItemHeaderButtons::~QNSettingsItemHeaderButtons() = default;

std::shared_ptr<QNSettingsItemHeaderButtonsCell> QNSettingsItemHeaderButtons::buttonCell() {
    return std::dynamic_pointer_cast<QNSettingsItemHeaderButtonsCell>(cell());
}

void QNSettingsItemHeaderButtons::loadCell() {
    setCell(std::make_shared<QNSettingsItemHeaderButtonsCell>());
}

void QNSettingsItemHeaderButtons::updateCell() {
    if (auto c = buttonCell()) {
        c->setNeedsLayout();
        c->layoutIfNeeded();
    }
}
