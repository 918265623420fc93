#include "External/libraries/HXUI/HXPopoverController/HXPopoverNavigationLabel.h"

#include "Platform/Graphics/Text.h"

FND_DEFINE_CLASS(HXPopoverNavigationLabel, "HXPopoverNavigationLabel", ui::Label, c) {
    c.factory();
    c.setter("setLabelTextColor:", &HXPopoverNavigationLabel::setLabelTextColor);
    c.setter("setLabelTextAlignment:", &HXPopoverNavigationLabel::setLabelTextAlignment);
    c.setter("setLabelShadowColor:", &HXPopoverNavigationLabel::setLabelShadowColor);
    c.setter("setLabelShadowOffset:", &HXPopoverNavigationLabel::setLabelShadowOffset);
}

HXPopoverNavigationLabel::HXPopoverNavigationLabel(gfx::Rect frame)
    : Label(frame), labelFont_(gfx::Font::boldSystemFont(18)), labelFontSmall_(gfx::Font::boldSystemFont(14)) {
    setBackgroundColor(gfx::Color::clear());
    setNumberOfLines(2);
    setFont(labelFont_);
    setShadowColor(gfx::Color::white(0, 0.5));
    setTextAlignment(gfx::TextAlignment::Center);
    setTextColor(gfx::Color::whiteColor());
}

void HXPopoverNavigationLabel::setTitleText(std::string title) {
    const double oneLine = gfx::measureText(title, *labelFont_).width;
    setFont(oneLine > bounds().width() ? labelFontSmall_ : labelFont_);
    setText(std::move(title));
}
