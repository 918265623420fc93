#pragma once
// An item of a tab bar: a title and an image (from BarItem), a badge text shown at its top right,
// and an offset that moves its title within the item.
//
// Main thread only.

#include "Platform/UIKit/BarItem.h"

namespace ui {

// The platform's offset value (horizontal, vertical).
struct Offset {
    double horizontal = 0, vertical = 0;
    bool operator==(const Offset&) const = default;
};

class TabBarItem : public BarItem {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<TabBarItem>;

    TabBarItem() = default;
    TabBarItem(const std::string& title, gfx::Image::Ptr image, int tag);
    ~TabBarItem() override;

    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::string& value);
    Offset titlePositionAdjustment() const { return titleAdjustment_; }
    void setTitlePositionAdjustment(Offset offset);

private:
    std::string badgeValue_;
    Offset titleAdjustment_;
};

} // namespace ui
