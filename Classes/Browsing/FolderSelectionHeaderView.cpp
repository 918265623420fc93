#include "Classes/Browsing/FolderSelectionHeaderView.h"

#include "External/libraries/HXUI/DividerView.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Label.h"

#include <algorithm>

FND_DEFINE_CLASS(FolderSelectionHeaderView, "FolderSelectionHeaderView", ui::View, c) {
    c.factory();
    c.setter("setDescriptionLabelTextAttributes:", &FolderSelectionHeaderView::setDescriptionLabelTextAttributes);
}

FolderSelectionHeaderView::FolderSelectionHeaderView(gfx::Rect frame) : View(frame) {
    descriptionLabel_ = std::make_shared<ui::Label>();
    descriptionLabel_->setFont(gfx::Font::boldSystemFont(15.0));
    descriptionLabel_->setBackgroundColor(gfx::Color::clear());
    descriptionLabel_->setTextAlignment(ui::TextAlignment::Center);
    descriptionLabel_->setTextColor(colorWithHexString("7c7c7c").value_or(gfx::Color(0.49, 0.49, 0.49)));
    descriptionLabel_->setBaselineAdjustment(ui::BaselineAdjustment::AlignCenters);
    descriptionLabel_->setShadowColor(gfx::Color(1, 1, 1));
    descriptionLabel_->setShadowOffset({0, 1.0});
    descriptionLabel_->setNumberOfLines(2);
    addSubview(descriptionLabel_);
    divider_ = std::make_shared<DividerView>();
    divider_->setBackgroundColor(gfx::Color::clear());
    addSubview(divider_);
    layer()->setShadowColor(gfx::Color(0, 0, 0));
    layer()->setShadowOffset({0, 1.0});
    layer()->setShadowOpacity(0.35);
}

FolderSelectionHeaderView::~FolderSelectionHeaderView() = default;

void FolderSelectionHeaderView::setDescriptionLabel(std::shared_ptr<ui::Label> label) {
    if (descriptionLabel_) descriptionLabel_->removeFromSuperview();
    descriptionLabel_ = std::move(label);
    if (descriptionLabel_) addSubview(descriptionLabel_);
    setNeedsLayout();
}

void FolderSelectionHeaderView::setDivider(std::shared_ptr<DividerView> divider) {
    if (divider_) divider_->removeFromSuperview();
    divider_ = std::move(divider);
    if (divider_) addSubview(divider_);
    setNeedsLayout();
}

gfx::Size FolderSelectionHeaderView::descriptionTextSize() const {
    if (!descriptionLabel_ || descriptionLabel_->text().empty() || !descriptionLabel_->font()) return {};
    const auto& font = *descriptionLabel_->font();
    const double width = std::max(bounds().width(), kMinimumTextWidth);
    const double lines = std::max(1, descriptionLabel_->numberOfLines());
    return gfx::measureText(descriptionLabel_->text(), font, {width, font.lineHeight() * lines});
}

void FolderSelectionHeaderView::layoutSubviews() {
    const gfx::Rect b = bounds();
    if (descriptionLabel_) descriptionLabel_->setFrame({0, kLabelTop, b.width(), descriptionTextSize().height});
    if (divider_) divider_->setFrame({0, b.height() - kDividerHeight, b.width(), kDividerHeight});
}

void FolderSelectionHeaderView::sizeToFit() {
    const gfx::Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), descriptionTextSize().height + kVerticalPadding});
}

void FolderSelectionHeaderView::setDescriptionLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes) {
    if (attributes && descriptionLabel_) HXTheme::applyTextAttributes(*attributes, *descriptionLabel_);
}
