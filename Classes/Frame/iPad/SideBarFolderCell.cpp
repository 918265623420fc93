#include "Classes/Frame/iPad/SideBarFolderCell.h"

#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/ClassRegistry.h"

#include <cmath>

namespace {

// The theme's picture, else the application's.
gfx::Image::Ptr picture(const std::string& name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    auto image = theme ? theme->imageNamed(name) : nullptr;
    return image ? image : gfx::Image::named(name);
}

} // namespace

FND_DEFINE_CLASS(SideBarFolderCell, "SideBarFolderCell", ui::TableViewCell, c) {
    // Rows lie on the side bar's own background whatever colour a theme gives table cells.
    c.setter("setBackgroundColor:", [](SideBarFolderCell& cell, std::optional<gfx::Color>) {
        cell.ui::View::setBackgroundColor(gfx::Color::clear());
    });
    c.setter("setLabelFont:", &SideBarFolderCell::setLabelFont);
    c.setter("setLabelTextColor:", &SideBarFolderCell::setLabelTextColor);
    c.setter("setLabelPadding:", &SideBarFolderCell::setLabelPadding);
}

SideBarFolderCell::SideBarFolderCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier), iconView_(std::make_shared<ui::ImageView>()),
      indicatorImageView_(std::make_shared<ui::ImageView>()), label_(std::make_shared<ui::Label>()) {
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    if (reuseIdentifier.find("top") == std::string::npos) {
        divider_ = std::make_shared<SideBarCellDividerView>(picture("TBSideBarCellDivider.png"));
        divider_->setTag(3);
        if (auto image = divider_->image()) divider_->setFrame(gfx::Rect({0, 0}, image->size()));
        contentView()->addSubview(divider_);
    }
    iconView_->setTag(2);
    iconView_->setImage(picture("folder.png"));
    contentView()->addSubview(iconView_);
    label_->setTag(1);
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextColor(gfx::Color::white(0.83));
    label_->setShadowColor(gfx::Color::black());
    label_->setShadowOffset({0, -2});
    addSubview(label_);
    contentView()->addSubview(indicatorImageView_);
}

void SideBarFolderCell::setLabelTextColor(gfx::Color color) {
    labelTextColor_ = color;
    label_->setTextColor(color);
}

void SideBarFolderCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // A theme's colours for table cells and their labels do not reach the side bar's rows.
    ui::View::setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextColor(labelTextColor_);
    label_->setShadowColor(gfx::Color::black());
    const gfx::Rect b = bounds();
    label_->setFrame(gfx::Rect(labelPadding_.left, labelPadding_.top, b.width() - labelPadding_.right,
                               b.height() + labelPadding_.bottom));
    if (auto image = iconView_->image()) iconView_->setFrame(gfx::Rect({10, 15}, image->size()));
    if (divider_ && divider_->image()) divider_->setFrame(gfx::Rect({0, 0}, divider_->image()->size()));
    if (auto image = indicatorImageView_->image())
        indicatorImageView_->setFrame(gfx::Rect(b.width() - image->size().width - 12,
                                                std::round(b.height() - image->size().height) / 2, image->size().width,
                                                image->size().height));
}
