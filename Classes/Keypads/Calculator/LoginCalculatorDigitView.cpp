#include "Classes/Keypads/Calculator/LoginCalculatorDigitView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Graphics/Text.h"

#include <cmath>

FND_DEFINE_CLASS(LoginCalculatorDigitView, "LoginCalculatorDigitView", ui::View, c) {}

namespace {

// The seven-segment face shipped with the application.
gfx::Font::Ptr displayFont(double size) { return gfx::Font::named("DSEG7 Classic-Regular", size); }

constexpr double kLeftInset = 14;

} // namespace

LoginCalculatorDigitView::LoginCalculatorDigitView(gfx::Rect frame) : View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setUserInteractionEnabled(false);
    digitsLabel_ = std::make_shared<ui::Label>(bounds());
    digitsLabel_->setBackgroundColor(gfx::Color::clear());
    digitsLabel_->setFont(displayFont(DeviceType::isiPadUI() ? 100 : 62));
    digitsLabel_->setTextColor(gfx::Color::rgb(0, 0, 0, 0.8));
    digitsLabel_->setTextAlignment(ui::TextAlignment::Right);
    addSubview(digitsLabel_);
}

void LoginCalculatorDigitView::styleForBackground() {
    digitsLabel_->setText("888888888");
    digitsLabel_->setTextColor(gfx::Color::rgb(0, 0, 0, 0.05));
}

void LoginCalculatorDigitView::setDigitsLabel(std::shared_ptr<ui::Label> label) {
    if (digitsLabel_) digitsLabel_->removeFromSuperview();
    digitsLabel_ = std::move(label);
    if (digitsLabel_) addSubview(digitsLabel_);
    setNeedsLayout();
}

void LoginCalculatorDigitView::layoutSubviews() {
    View::layoutSubviews();
    if (!digitsLabel_) return;
    digitsLabel_->setFrame(bounds());
    // The shipped seven-segment face is wider than the display was drawn for: nine digits must
    // fit the window, so the face comes down to the size at which they do.
    const double nominal = DeviceType::isiPadUI() ? 100 : 62;
    auto font = displayFont(nominal);
    if (!font || bounds().width() <= 0) return;
    // A little is kept free on the left, where the display's glass begins inside the frame.
    const double room = bounds().width() - kLeftInset;
    const double nine = gfx::measureText("888888888", *font).width;
    const double size = nine > room ? std::floor(nominal * room / nine) : nominal;
    if (!digitsLabel_->font() || digitsLabel_->font()->pointSize() != size)
        digitsLabel_->setFont(displayFont(size));
}
