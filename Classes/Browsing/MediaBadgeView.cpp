#include "Classes/Browsing/MediaBadgeView.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Graphics/Font.h"

FND_DEFINE_CLASS(MediaBadgeView, "MediaBadgeView", ui::View, c) {
    c.factory();
    c.setter("setBadgeAlpha:", &MediaBadgeView::setBadgeAlpha);
    c.setter("setBackgroundImage:", &MediaBadgeView::setBackgroundImage);
    c.setter("setLabelTextAlignment:", &MediaBadgeView::setLabelTextAlignment);
    c.setter("setLabelTextColor:", &MediaBadgeView::setLabelTextColor);
    c.setter("setLabelShadowColor:", &MediaBadgeView::setLabelShadowColor);
    c.setter("setLabelShadowOffset:", &MediaBadgeView::setLabelShadowOffset);
    c.setter("setLabelFont:", &MediaBadgeView::setLabelFont);
    c.setter("setLabelPadding:", &MediaBadgeView::setLabelPadding);
}

MediaBadgeView::MediaBadgeView(gfx::Rect frame) : View(frame) {
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
    backgroundImageView_ = std::make_shared<ui::ImageView>();
    backgroundImageView_->setAlpha(0.92);
    addSubview(backgroundImageView_);
    label_ = std::make_shared<ui::Label>();
    label_->setBackgroundColor(std::nullopt);
    label_->setTextColor(colorWithHexString("eeeeee").value_or(gfx::Color(1, 1, 1)));
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setFont(gfx::Font::boldSystemFont(12));
    label_->setShadowColor(colorWithHexString("363636"));
    label_->setShadowOffset({0, 1});
    addSubview(label_);
}

MediaBadgeView::~MediaBadgeView() = default;

void MediaBadgeView::setCountText(std::optional<std::string> text) {
    label_->setText(text.value_or(""));
    setNeedsLayout();
}

void MediaBadgeView::setLabelPadding(const gfx::EdgeInsets& padding) {
    labelPadding_ = padding;
    setNeedsLayout();
}

void MediaBadgeView::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundImageView_->setImage(std::move(image));
    setNeedsLayout();
}

ui::Size MediaBadgeView::sizeThatFits(ui::Size) const {
    if (label_->text().empty()) return {};
    if (auto image = backgroundImageView_->image()) return image->size();
    return {kDefaultSide, kDefaultSide};
}

void MediaBadgeView::sizeToFit() {
    if (label_->text().empty()) {
        setFrame({});
        return;
    }
    const gfx::Rect f = frame();
    setFrame(gfx::Rect(f.origin, sizeThatFits(f.size)));
}

void MediaBadgeView::layoutSubviews() {
    const gfx::Rect b = bounds();
    backgroundImageView_->setFrame(b);
    label_->setFrame(gfx::inset(b, labelPadding_));
    View::layoutSubviews();
}
