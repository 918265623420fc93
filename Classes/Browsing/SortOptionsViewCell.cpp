#include "Classes/Browsing/SortOptionsViewCell.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"

#include <cmath>

FND_DEFINE_CLASS(SortOptionsViewCell, "SortOptionsViewCell", HXTableViewCell, c) {
    c.factory();
    c.setter("setActiveTextColor:", &SortOptionsViewCell::setActiveTextColor);
    c.setter("setInactiveTextColor:", &SortOptionsViewCell::setInactiveTextColor);
    c.setter("setAscendingImage:", &SortOptionsViewCell::setAscendingImage);
    c.setter("setDescendingImage:", &SortOptionsViewCell::setDescendingImage);
    c.setter("setSelectedImage:", &SortOptionsViewCell::setSelectedImage);
}

SortOptionsViewCell::SortOptionsViewCell(std::string reuseIdentifier)
    : HXTableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      sortOrderImageView_(std::make_shared<ui::ImageView>()) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto label = textLabel();
    label->setShadowColor(gfx::Color::black());
    label->setShadowOffset({0, -1});
    label->setFont(gfx::Font::boldSystemFont(15));
    label->setBackgroundColor(gfx::Color::clear());
    if (DeviceType::isiPadUI()) {
        setSeperatorColor(colorWithHexString("000000"));
        setSeperatorColorEtched(colorWithHexString("4b4b4b"));
    }
    setSeperatorShowCellPositionMask(kPositionMiddle);
    contentView()->addSubview(sortOrderImageView_);
}

void SortOptionsViewCell::tableViewWillDisplayAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    HXTableViewCell::tableViewWillDisplayAtIndexPath(tableView, indexPath);
    layoutIfNeeded();
    applyState();
    setNeedsLayout();
}

void SortOptionsViewCell::applyState() {
    if (isActive_) {
        textLabel()->setTextColor(activeTextColor_);
        sortOrderImageView_->setImage(!showsDirection_ ? selectedImage_
                                      : isAscending_   ? ascendingImage_
                                                       : descendingImage_);
    } else {
        textLabel()->setTextColor(inactiveTextColor_);
        sortOrderImageView_->setImage(nullptr);
    }
}

void SortOptionsViewCell::layoutSubviews() {
    HXTableViewCell::layoutSubviews();
    // The theme's colours and pictures arrive when the cell is placed, after it was prepared.
    applyState();
    const auto& image = sortOrderImageView_->image();
    const gfx::Size size = image ? image->size() : gfx::Size{};
    const auto content = contentView()->bounds();
    sortOrderImageView_->setFrame(gfx::Rect(std::round(content.width() - 2 * size.width),
                                            std::round((content.height() - size.height) * 0.5), size.width,
                                            size.height));
}
