#include "External/libraries/HXUI/HXActionSheet/HXActionSheetContent.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text.h"

#include <cmath>

FND_DEFINE_CLASS(HXActionSheetContent, "HXActionSheetContent", ui::View, c) {}

HXActionSheetContent::HXActionSheetContent(std::shared_ptr<HXActionSheetLayout> layoutView)
    : layoutView_(std::move(layoutView)) {
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(gfx::Font::boldSystemFont(14));
    titleLabel_->setTextColor(gfx::Color::whiteColor());
    titleLabel_->setShadowColor(gfx::Color::black());
    titleLabel_->setShadowOffset(gfx::Size{0, -1});
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(titleLabel_);
    if (layoutView_) addSubview(layoutView_);
}

void HXActionSheetContent::createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items) {
    if (layoutView_) layoutView_->createButtonsFromItems(items, supportsCancel());
}

float HXActionSheetContent::layout() {
    const double W = size_.width;
    const gfx::Size padding = layoutView_ ? layoutView_->buttonPadding() : gfx::Size{};
    const double py = padding.height;
    double top = 0;
    if (showTitle_ && !titleLabel_->text().empty()) {
        titleLabel_->setHidden(false);
        const gfx::Font& font = *titleLabel_->font();
        const gfx::Size measured =
            gfx::measureText(titleLabel_->text(), font, gfx::Size{W - 20, font.lineHeight() * titleLabel_->numberOfLines()},
                             gfx::LineBreakMode::WordWrap);
        const double width = measured.width + 10;
        titleLabel_->setFrame(gfx::Rect(std::round((W - width) / 2), py, width, measured.height));
        top = py + (py + measured.height - 1);
    } else {
        titleLabel_->setHidden(true);
    }
    double H = 0;
    if (layoutView_) {
        layoutView_->setSize(gfx::Size{W, 0});
        H = layoutView_->layout();
    }
    size_.height = top + H;
    if (layoutView_) layoutView_->setFrame(gfx::Rect(0, top, W, size_.height));
    return float(size_.height);
}

void HXActionSheetContent::hide(bool, std::function<void()> completion) {
    if (completion) completion();
}

void HXActionSheetContent::setTitleLabelTextAttributes(const HXTextAttributes& attributes) {
    HXTheme::applyTextAttributes(attributes, *titleLabel_);
}
