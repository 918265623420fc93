#include "Classes/Settings/StandAlone/LoadingView.h"

#include "External/libraries/HXUI/SpinnerView.h"

#include <cmath>

FND_DEFINE_CLASS(LoadingView, "LoadingView", ui::View, c) { c.factory(); }

namespace {

constexpr int kLoadingCap = 10;
constexpr double kHelpInset = 5;

ui::Rect loadingCentred(ui::Rect frame, ui::Point centre) {
    frame.origin = {std::round(centre.x - frame.size.width / 2), std::round(centre.y - frame.size.height / 2)};
    return frame;
}

} // namespace

LoadingView::LoadingView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    loadingBackground_ = std::make_shared<ui::ImageView>(ui::Rect(20, 176, 280, 174));
    if (auto image = gfx::Image::named("loading-bg.png")) loadingBackground_->setImage(image->stretchable(kLoadingCap, kLoadingCap));
    loadingBackground_->setContentMode(ui::ViewContentMode::Center);
    addSubview(loadingBackground_);

    messageLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 176, 266, 128));
    messageLabel_->setBackgroundColor(gfx::Color::clear());
    messageLabel_->setNumberOfLines(10);
    messageLabel_->setTextColor(gfx::Color::whiteColor());
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setShadowColor(gfx::Color::black());
    messageLabel_->setShadowOffset({0, -1});
    addSubview(messageLabel_);
}

void LoadingView::setBackgroundImage(gfx::Image::Ptr image) { loadingBackground_->setImage(std::move(image)); }

void LoadingView::layoutMessage() {
    const ui::Rect b = bounds();
    ui::Point middle{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    if (spinnerView_ && spinnerView_->animating()) middle.y += kSpinnerGap;
    messageLabel_->setFrame(loadingCentred(messageLabel_->frame(), middle));
}

void LoadingView::layoutHelpButton() {
    if (!helpButton_) return;
    const auto image = helpButton_->imageForState(ui::ControlStateNormal);
    const ui::Size size = image ? image->size() : ui::Size{};
    const ui::Rect panel = loadingBackground_->frame();
    helpButton_->setFrame({panel.origin.x + kHelpInset, panel.origin.y + panel.size.height - size.height - kHelpInset,
                           size.width, size.height});
}

void LoadingView::layoutSubviews() {
    const ui::Rect b = bounds();
    loadingBackground_->setFrame(
        loadingCentred(loadingBackground_->frame(), {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}));
    layoutMessage();
    layoutHelpButton();
}
