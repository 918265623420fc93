#pragma once
// The title view of controllers shown in a themed popover's navigation content: two centred
// white lines, in a smaller face when the title does not fit on one line.

#include "Platform/UIKit/Label.h"

class HXPopoverNavigationLabel : public ui::Label {
    FND_OBJECT()
public:
    explicit HXPopoverNavigationLabel(gfx::Rect frame = {});

    const gfx::Font::Ptr& labelFont() const { return labelFont_; }
    void setLabelFont(gfx::Font::Ptr font) { labelFont_ = std::move(font); }
    const gfx::Font::Ptr& labelFontSmall() const { return labelFontSmall_; }
    void setLabelFontSmall(gfx::Font::Ptr font) { labelFontSmall_ = std::move(font); }
    // Names for the theme's appearance records.
    void setLabelTextColor(gfx::Color c) { setTextColor(c); }
    void setLabelTextAlignment(int a) { setTextAlignment(gfx::TextAlignment(a)); }
    void setLabelShadowColor(gfx::Color c) { setShadowColor(c); }
    void setLabelShadowOffset(gfx::Size s) { setShadowOffset(s); }

    // Sets the text in labelFont, or in labelFontSmall when it is wider than the label on one line.
    void setTitleText(std::string title);

private:
    gfx::Font::Ptr labelFont_;
    gfx::Font::Ptr labelFontSmall_;
};
