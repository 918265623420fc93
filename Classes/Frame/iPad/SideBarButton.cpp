#include "Classes/Frame/iPad/SideBarButton.h"

#include "Platform/Foundation/ClassRegistry.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(SideBarButton, "SideBarButton", ui::Control, c) {
    c.factory();
    c.setter("setBackgroundImage:", &SideBarButton::setBackgroundImage);
    c.setter("setSelectedImage:", &SideBarButton::setSelectedImage);
    c.setter("setFont:", &SideBarButton::setFont);
    c.setter("setTextColor:", &SideBarButton::setTextColor);
    c.setter("setTextShadowColor:", &SideBarButton::setTextShadowColor);
    c.setter("setTextShadowOffset:", &SideBarButton::setTextShadowOffset);
    c.setter("setTitleOffset:", &SideBarButton::setTitleOffset);
    c.setter("setIconAlignment:", &SideBarButton::setIconAlignment);
}

namespace {

gfx::Color titleColor() { return gfx::Color::rgb8(0xd8, 0xd8, 0xd8); }

} // namespace

SideBarButton::SideBarButton(Images titles, Images icons)
    : titleView_(std::make_shared<ui::ImageView>()), bgView_(std::make_shared<ui::ImageView>()),
      iconView_(std::make_shared<ui::ImageView>()), lightView_(std::make_shared<ui::ImageView>()),
      selectedView_(std::make_shared<ui::ImageView>()), overLayView_(std::make_shared<ui::ImageView>()),
      titleLabelView_(std::make_shared<ui::Label>()), titles_(std::move(titles)), icons_(std::move(icons)) {
    setAutoresizesSubviews(true);
    // Its pictures are 50 points tall; a header (40) or a spacer (10) must not cover the list
    // after it.
    setClipsToBounds(true);
    titleView_->setHidden(true);
    titleView_->setContentMode(ui::ViewContentMode::TopLeft);
    iconView_->setContentMode(ui::ViewContentMode::Left);
    if (auto selected = gfx::Image::named("TBBarButtonSelected.png")) selectedView_->setImage(selected->stretchable(5, 0));
    if (auto background = gfx::Image::named("TBBarButtonBG.png")) bgView_->setImage(background->stretchable(5, 0));
    titleLabelView_->setBackgroundColor(gfx::Color::clear());
    titleLabelView_->setTextColor(titleColor());
    titleLabelView_->setShadowColor(gfx::Color::black().withAlpha(0.75));
    titleLabelView_->setShadowOffset({0, 2});
    titleLabelView_->setLineBreakMode(gfx::LineBreakMode::Clip);
    titleLabelView_->setTextAlignment(gfx::TextAlignment::Left);
    setSelected(false);
    for (const auto& v : std::vector<ui::View::Ptr>{bgView_, selectedView_, titleView_, overLayView_, iconView_,
                                                     lightView_, titleLabelView_})
        addSubview(v);
}

void SideBarButton::setTitle(const std::string& title) {
    titleLabelView_->setText(title);
    setNeedsLayout();
}

gfx::Size SideBarButton::sizeThatFits(gfx::Size size) const { return {size.width, double(heightInSideBar_)}; }

void SideBarButton::setSelected(bool selected) {
    ui::Control::setSelected(selected);
    refreshIcon();
}

void SideBarButton::setIcons(Images icons) {
    icons_ = std::move(icons);
    refreshIcon();
}

void SideBarButton::refreshIcon() {
    const bool on = isSelected();
    const std::size_t index = on ? 0 : 1;
    iconView_->setImage(index < icons_.size() ? icons_[index] : nullptr);
    titleLabelView_->setTextColor(on ? gfx::Color::whiteColor() : titleColor());
    if (!titles_.empty()) titleView_->setImage(index < titles_.size() ? titles_[index] : titles_.front());
    selectedView_->setHidden(!on);
    setNeedsLayout();
}

void SideBarButton::setBackgroundImage(gfx::Image::Ptr image) {
    if (image && !image->leftCapWidth() && !image->topCapHeight()) image = image->stretchable(5, 0);
    bgView_->setImage(std::move(image));
}

void SideBarButton::setSelectedImage(gfx::Image::Ptr image) {
    selectedView_->setImage(image ? image->stretchable(5, 0) : nullptr);
}

gfx::Rect SideBarButton::popOverRect() const {
    return iconView_->image() && !iconView_->isHidden() ? iconView_->frame() : titleLabelView_->frame();
}

void SideBarButton::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double w = std::max(0.0, frame().width());
    titleLabelView_->setFrame(gfx::Rect(titleOffset_, 0, std::max(w - titleOffset_, 0.0), std::round(b.height() + 5)));
    if (titleLabelView_->frame().width() > lastTitleWidth_) {
        titleLabelView_->setNeedsDisplay();
        lastTitleWidth_ = titleLabelView_->frame().width();
    }
    bgView_->setFrame(gfx::Rect(0, 0, b.width(), 50));
    selectedView_->setFrame(gfx::Rect(0, 0, b.width(), 50));
    if (auto image = overLayView_->image()) overLayView_->setFrame(gfx::Rect(0, 0, w, image->size().height));
    if (auto image = iconView_->image()) {
        iconView_->setHidden(false);
        if (iconAlignment_ == 0)
            iconView_->setFrame(gfx::Rect(iconOffset_, 0, 100, 50));
        else
            iconView_->setFrame(gfx::Rect(frame().width() - image->size().width - iconOffset_, 15, image->size().width,
                                          image->size().height));
    } else {
        iconView_->setHidden(true);
    }
    iconView_->setAlpha(b.width() < 100 ? 0 : 1);
}
