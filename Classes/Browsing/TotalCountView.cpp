#include "Classes/Browsing/TotalCountView.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"

#include <cmath>

FND_DEFINE_CLASS(TotalCountView, "TotalCountView", ui::View, c) {
    c.factory();
    c.setter("setTotalText:", &TotalCountView::setTotalText);
    c.setter("setLabelFont:", &TotalCountView::setLabelFont);
    c.setter("setLabelTextColor:", &TotalCountView::setLabelTextColor);
    c.setter("setLabelShadowColor:", &TotalCountView::setLabelShadowColor);
    c.setter("setLabelShadowOffset:", &TotalCountView::setLabelShadowOffset);
    c.setter("setTotalIcon:", &TotalCountView::setTotalIcon);
    c.setter("setBackgroundImage:", &TotalCountView::setBackgroundImage);
    c.setter("setContentBackgroundImage:", &TotalCountView::setContentBackgroundImage);
    c.setter("setContentBackgroundPadding:", &TotalCountView::setContentBackgroundPadding);
}

namespace {
gfx::Rect rounded(double x, double y, double w, double h) {
    return {std::round(x), std::round(y), std::round(w), std::round(h)};
}
} // namespace

TotalCountView::TotalCountView(gfx::Rect frame)
    : ui::View(frame), backgroundImageView_(std::make_shared<ui::ImageView>()),
      contentBackgroundImageView_(std::make_shared<ui::ImageView>()), totalLabel_(std::make_shared<ui::Label>()),
      totalImageView_(std::make_shared<ui::ImageView>()) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    totalLabel_->setBackgroundColor(gfx::Color::clear());
    totalLabel_->setTextAlignment(ui::TextAlignment::Center);
    totalLabel_->setFont(gfx::Font::boldSystemFont(30));
    totalImageView_->setOpaque(false);
    addSubview(backgroundImageView_);
    addSubview(contentBackgroundImageView_);
    addSubview(totalLabel_);
    addSubview(totalImageView_);
}

void TotalCountView::setContentBackgroundPadding(fnd::EdgeInsets padding) {
    contentBackgroundPadding_ = padding;
    setNeedsLayout();
}

void TotalCountView::setTotalText(const std::string& text) {
    totalLabel_->setText(text);
    totalImageView_->setHidden(text.empty());
    contentBackgroundImageView_->setHidden(text.empty());
    setNeedsLayout();
}

void TotalCountView::setLabelFont(gfx::Font::Ptr font) {
    totalLabel_->setFont(std::move(font));
    setNeedsLayout();
}
void TotalCountView::setLabelTextColor(gfx::Color color) {
    totalLabel_->setTextColor(color);
}
void TotalCountView::setLabelShadowColor(gfx::Color color) {
    totalLabel_->setShadowColor(color);
}
void TotalCountView::setLabelShadowOffset(gfx::Size offset) {
    totalLabel_->setShadowOffset(offset);
}
void TotalCountView::setTotalIcon(gfx::Image::Ptr image) {
    totalImageView_->setImage(std::move(image));
    setNeedsLayout();
}
void TotalCountView::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundImageView_->setImage(std::move(image));
}
void TotalCountView::setContentBackgroundImage(gfx::Image::Ptr image) {
    contentBackgroundImageView_->setImage(std::move(image));
}

void TotalCountView::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto& text = totalLabel_->text();
    const gfx::Size textSize =
        text.empty() || !totalLabel_->font() ? gfx::Size{} : gfx::measureText(text, *totalLabel_->font());
    const auto& icon = totalImageView_->image();
    const gfx::Size iconSize = icon ? icon->size() : gfx::Size{};
    const auto b = bounds();
    // Icon, a gap of 10 and the text are centred as a group.
    totalImageView_->setFrame(rounded((b.width() - (textSize.width + 10 + iconSize.width)) * 0.5,
                                      (b.height() - iconSize.height) * 0.5, iconSize.width, iconSize.height));
    const auto iconFrame = totalImageView_->frame();
    totalLabel_->setFrame(rounded(iconFrame.x() + iconFrame.width() + 10,
                                  iconFrame.y() + (iconSize.height - textSize.height) * 0.5, textSize.width,
                                  textSize.height));
    backgroundImageView_->setFrame(b);
    const auto labelFrame = totalLabel_->frame();
    const auto& pad = contentBackgroundPadding_;
    contentBackgroundImageView_->setFrame(rounded(iconFrame.x() + pad.left, labelFrame.y() + pad.top,
                                                  textSize.width + iconFrame.width() + 10 + pad.right,
                                                  labelFrame.height() + pad.bottom));
}
