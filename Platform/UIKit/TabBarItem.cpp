#include "Platform/UIKit/TabBarItem.h"

FND_DEFINE_CLASS(ui::TabBarItem, "UITabBarItem", ui::BarItem, c) {
    c.factory();
    c.setter("setBadgeValue:", &ui::TabBarItem::setBadgeValue);
    c.setter("setTitlePositionAdjustment:", &ui::TabBarItem::setTitlePositionAdjustment);
}

namespace ui {

TabBarItem::TabBarItem(const std::string& title, gfx::Image::Ptr image, int tag) {
    setTitle(title);
    setImage(std::move(image));
    setTag(tag);
}

TabBarItem::~TabBarItem() = default;

void TabBarItem::setBadgeValue(const std::string& value) {
    if (badgeValue_ == value) return;
    badgeValue_ = value;
    changed();
}

void TabBarItem::setTitlePositionAdjustment(Offset offset) {
    if (titleAdjustment_ == offset) return;
    titleAdjustment_ = offset;
    changed();
}

} // namespace ui
