#include "Classes/Import/HXBubble.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Graphics/Font.h"

FND_DEFINE_CLASS(HXBubble, "HXBubble", ui::ImageView, c) {}

HXBubble::HXBubble(gfx::Rect frame) : ui::ImageView(frame) {
    gfx::Image::Ptr picture;
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) picture = theme->imageNamed("hx-bubble.png");
    setImage(picture);
    const gfx::Size size = picture ? picture->size() : frame.size;
    ui::View::setFrame({0, 0, size.width, size.height});
    setBackgroundColor(gfx::Color::clear());
    setClipsToBounds(false);
    label_ = std::make_shared<ui::Label>(frame);
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setBaselineAdjustment(ui::BaselineAdjustment::AlignCenters);
    label_->setFont(gfx::Font::systemFont(12));
    label_->setTextColor(gfx::Color::whiteColor());
    addSubview(label_);
}

void HXBubble::layoutSubviews() {
    ui::ImageView::layoutSubviews();
    const gfx::Size size = image() ? image()->size() : bounds().size;
    label_->setFrame({0, 0, size.width, size.height / 1.5});
}
