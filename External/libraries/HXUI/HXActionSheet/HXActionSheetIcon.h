#pragma once
// An icon choice of an action sheet: a picture with a caption of up to two lines below it,
// standing for one item. The styling setters are the names theme appearance records use.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

class HXActionSheetIcon : public ui::Control {
    FND_OBJECT()
public:
    HXActionSheetIcon();

    const HXActionSheetItem::Ptr& item() const { return item_; }
    void setItem(HXActionSheetItem::Ptr item) { item_ = std::move(item); }
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

    void setIconImage(gfx::Image::Ptr image);
    void setTitle(std::string title);
    void setTitleColor(gfx::Color color);
    void setTitleFont(gfx::Font::Ptr font);
    void setShadowColor(gfx::Color color);
    void setShadowOffset(gfx::Size offset);
    float iconCornerRadius() const { return iconCornerRadius_; }
    // Used at the next layout.
    void setIconCornerRadius(float radius);

protected:
    void layoutSubviews() override;

private:
    HXActionSheetItem::Ptr item_;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    float iconCornerRadius_ = 0;
};
