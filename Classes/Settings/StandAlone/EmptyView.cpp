#include "Classes/Settings/StandAlone/EmptyView.h"

#include "External/libraries/HXUI/Widgets/TBFontManager.h"

#include <cmath>

FND_DEFINE_CLASS(EmptyView, "EmptyView", ui::View, c) { c.factory(); }

namespace {

constexpr int kCap = 10;

// The frame's origin that puts its centre on `centre`, rounded to whole points.
ui::Rect centred(ui::Rect frame, ui::Point centre) {
    frame.origin = {std::round(centre.x - frame.size.width / 2), std::round(centre.y - frame.size.height / 2)};
    return frame;
}

} // namespace

EmptyView::EmptyView(ui::Rect frame) : ui::View(frame) {
    backgroundView_ = std::make_shared<ui::ImageView>(ui::Rect(25, 176, 270, 171));
    if (auto image = gfx::Image::named("loading-bg.png")) backgroundView_->setImage(image->stretchable(kCap, kCap));
    backgroundView_->setContentMode(ui::ViewContentMode::Center);
    addSubview(backgroundView_);

    messageLabel_ = std::make_shared<ui::Label>(ui::Rect(39, 34, 240, 128));
    messageLabel_->setNumberOfLines(10);
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setBackgroundColor(gfx::Color::clear());
    messageLabel_->setTextColor(gfx::Color::whiteColor());
    messageLabel_->setShadowColor(gfx::Color::black());
    messageLabel_->setShadowOffset({0, -1});
    TBFontManager::sharedInstance()->applyBoldLargeFontForLabel(*messageLabel_);
    addSubview(messageLabel_);
}

void EmptyView::setBackgroundImage(gfx::Image::Ptr image) { backgroundView_->setImage(std::move(image)); }

void EmptyView::layoutSubviews() {
    const ui::Rect b = bounds();
    const ui::Point middle{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    backgroundView_->setFrame(centred(backgroundView_->frame(), middle));
    messageLabel_->setFrame(centred(messageLabel_->frame(), middle));
}
