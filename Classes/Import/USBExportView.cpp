#include "Classes/Import/USBExportView.h"

#include "Platform/Graphics/Layer.h"
#include "Platform/UIKit/Look.h"

FND_DEFINE_CLASS(USBExportView, "USBExportView", ui::View, c) {}

namespace {

constexpr double kSideMargin = 20;
constexpr double kDividerHeight = 1;

} // namespace

USBExportView::USBExportView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    descriptionLabel_ = std::make_shared<ui::Label>();
    descriptionLabel_->setFont(gfx::Font::boldSystemFont(15));
    descriptionLabel_->setBackgroundColor(gfx::Color::clear());
    descriptionLabel_->setTextAlignment(ui::TextAlignment::Center);
    descriptionLabel_->setTextColor(ui::look::color("SecondaryTextColor", ui::look::Family::Dark));
    descriptionLabel_->setNumberOfLines(3);
    addSubview(descriptionLabel_);
    divider_ = std::make_shared<ui::View>();
    divider_->setBackgroundColor(gfx::Color::rgb(0, 0, 0, 0.15));
    addSubview(divider_);
    layer()->setShadowColor(gfx::Color::black());
    layer()->setShadowOffset({0, 1});
    layer()->setShadowOpacity(0.35);
}

void USBExportView::layoutSubviews() {
    const auto b = bounds();
    descriptionLabel_->setFrame({kSideMargin, 0, b.width() - 2 * kSideMargin, b.height() - kDividerHeight});
    divider_->setFrame({0, b.height() - kDividerHeight, b.width(), kDividerHeight});
}
