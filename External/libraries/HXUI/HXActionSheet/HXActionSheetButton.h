#pragma once
// A full-width button of an action sheet, standing for one item. The plain kind is dark text on a
// light face; the cancel and destructive kinds (below) change only the initial look. The styling
// setters are the names theme appearance records use.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "Platform/UIKit/Button.h"

class HXActionSheetButton : public ui::Button {
    FND_OBJECT()
public:
    HXActionSheetButton();

    const HXActionSheetItem::Ptr& item() const { return item_; }
    void setItem(HXActionSheetItem::Ptr item) { item_ = std::move(item); }

    using ui::Button::setBackgroundImage;
    using ui::Button::setTitleColor;
    void setBackgroundImage(gfx::Image::Ptr image);
    void setBackgroundImageSelected(gfx::Image::Ptr image);
    void setTitleColor(gfx::Color color);
    void setTitleFont(gfx::Font::Ptr font);
    void setShadowColor(gfx::Color color);
    void setShadowOffset(gfx::Size offset);

    // The background image of the plain kind's appearance records, if they give one.
    static gfx::Image::Ptr appearanceBackgroundImage();

protected:
    // The look of a kind: title colours, shadow offset and the two background pictures.
    void applyLook(gfx::Color title, gfx::Color shadow, gfx::Size offset, const char* normal, const char* down);

private:
    HXActionSheetItem::Ptr item_;
};
