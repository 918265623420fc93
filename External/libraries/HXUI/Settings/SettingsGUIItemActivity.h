#pragma once
// A row with a grey spinner at the right that turns while the row is busy; taps are ignored then.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/ActivityIndicatorView.h"

class SettingsGUIItemActivity : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    SettingsGUIItemActivity() = default;
    explicit SettingsGUIItemActivity(std::string label) : SettingsGUILabelItem(std::move(label)) {}
    ~SettingsGUIItemActivity() override;

    bool busy() const { return busy_; }
    // Starts or stops the spinner.
    void setBusy(bool busy);
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator();

    void updateCell() override;
    void itemSelected(const Screen& screen) override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    bool busy_ = false;
};
