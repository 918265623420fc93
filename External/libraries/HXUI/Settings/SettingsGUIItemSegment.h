#pragma once
// A row that is a segmented control of the choices' titles, with no title of its own; a change
// of segment updates selectedIndex and is reported.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/HXUI/Settings/SettingsListItem.h"
#include "Platform/UIKit/SegmentedControl.h"

#include <vector>

class SettingsGUIItemSegment : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    using Items = std::vector<SettingsListItem::Ptr>;

    SettingsGUIItemSegment() = default;
    explicit SettingsGUIItemSegment(Items items) : items_(std::move(items)) {}
    ~SettingsGUIItemSegment() override;

    const Items& items() const { return items_; }
    void setItems(Items items) { items_ = std::move(items); }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    const fnd::TargetAction& itemChanged() const { return itemChanged_; }
    void setItemChanged(fnd::TargetAction action) { itemChanged_ = std::move(action); }
    std::shared_ptr<ui::SegmentedControl> segmentedControl();

    void loadCell() override;
    void updateCell() override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    void changed();

    Items items_;
    int selectedIndex_ = 0;
    fnd::TargetAction itemChanged_;
};
