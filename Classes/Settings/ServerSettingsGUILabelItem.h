#pragma once
// A labelled settings row with a small grey busy indicator over its icon: a streaming server while
// it connects, an orphaned account while its file comes down from iCloud. The row needs an icon
// (a blank one will do) for the indicator to stand on; showBusy and hideBusy may be called
// before the row's cell exists.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/ActivityIndicatorView.h"

class ServerSettingsGUILabelItem : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    using SettingsGUILabelItem::SettingsGUILabelItem;
    ~ServerSettingsGUILabelItem() override;

    bool show() const { return show_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& busyView() const { return busyView_; }
    void showBusy();
    void hideBusy();

    void updateCell() override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    void placeBusyView();

    std::shared_ptr<ui::ActivityIndicatorView> busyView_;
    bool show_ = false;
};
