#include "External/libraries/HXUI/Settings/SettingsGUIItemActivity.h"

FND_DEFINE_CLASS(SettingsGUIItemActivity, "SettingsGUIItemActivity", SettingsGUILabelItem, c) {
    c.factory();
}

SettingsGUIItemActivity::~SettingsGUIItemActivity() = default;

std::shared_ptr<ui::ActivityIndicatorView> SettingsGUIItemActivity::activityIndicator() {
    return std::dynamic_pointer_cast<ui::ActivityIndicatorView>(contentView());
}

ui::View::Ptr SettingsGUIItemActivity::loadContentView() {
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame(ui::Rect(0, 0, 40, 21));
    spinner->setHidesWhenStopped(true);
    if (busy_) spinner->startAnimating();
    return spinner;
}

void SettingsGUIItemActivity::setBusy(bool busy) {
    busy_ = busy;
    if (auto spinner = activityIndicator()) busy ? spinner->startAnimating() : spinner->stopAnimating();
}

void SettingsGUIItemActivity::updateCell() {
    updateLabelCell();
}

void SettingsGUIItemActivity::itemSelected(const Screen& screen) {
    if (busy_) return;
    SettingsGUILabelItem::itemSelected(screen);
}
