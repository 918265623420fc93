#pragma once
// The tab-bar form of TBBarButton: centred icon, title under it in the tab-bar font, light and
// badge placed for a 50-point-wide item.

#include "External/libraries/HXUI/Widgets/TBBarButton.h"

class TBTabBarButton : public TBBarButton {
    FND_OBJECT()
public:
    // Style 1 (tab bar), icon centred.
    TBTabBarButton(Pair titles, Pair icons);

    // The given size unchanged.
    gfx::Size sizeThatFits(gfx::Size size) const override { return size; }
    // Only the vertical offset is used.
    void setTitlePositionAdjustment(gfx::Size offset) { titlePositionOffset_ = offset; }
    gfx::Size titlePositionAdjustment() const { return titlePositionOffset_; }
    // A tab has no background picture: whatever is passed, the background is removed.
    void setBackgroundImage(const gfx::Image::Ptr& image);

protected:
    void setupLabel() override;
    void layoutSubviews() override;

private:
    gfx::Size titlePositionOffset_;
};
