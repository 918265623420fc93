#include "Classes/Settings/StandAlone/PinEntryView.h"

#include "External/libraries/Core/DeviceType.h"

#include <cmath>

FND_DEFINE_CLASS(PinEntryView, "PinEntryView", ui::View, c) { c.factory(); }

namespace {

constexpr double kPlainDigitSize = 30;
constexpr double kSecureDigitSize = 60;
constexpr double kBoxStart = 38;
constexpr double kBoxStep = 109;
constexpr double kBoxWidth = 40;

} // namespace

PinEntryView::PinEntryView(ui::Rect frame) : ui::View(frame) {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    pinImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("ipad_pin.png"));
    addSubview(pinImageView_);

    hiddenTextField_ = std::make_shared<ui::TextField>(ui::Rect());
    hiddenTextField_->setTextColor(gfx::Color::whiteColor());
    addSubview(hiddenTextField_);

    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setFont(gfx::Font::systemFont(16));
    messageLabel_->setTextColor(gfx::Color::white(2.0 / 3));
    messageLabel_->setBackgroundColor(gfx::Color::clear());
    addSubview(messageLabel_);

    for (auto& label : pinLabels_) {
        label = std::make_shared<ui::Label>();
        label->setFont(gfx::Font::boldSystemFont(kPlainDigitSize));
        label->setTextColor(gfx::Color::whiteColor());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColor(gfx::Color::clear());
        addSubview(label);
    }
}

double PinEntryView::topLine() const {
    const ui::Size size = bounds().size;
    return DeviceType::isiPadUI() && size.width <= size.height ? 260 : 160;
}

void PinEntryView::setSecureDisplay(bool secure) {
    secureDisplay_ = secure;
    for (auto& label : pinLabels_) label->setFont(gfx::Font::boldSystemFont(secure ? kSecureDigitSize : kPlainDigitSize));
    setNeedsLayout();
    layoutIfNeeded();
}

void PinEntryView::layoutSubviews() {
    const double width = bounds().size.width;
    const double top = topLine();
    const auto image = pinImageView_->image();
    const ui::Size natural = image ? image->size() : ui::Size{};
    // The field is drawn for the iPad; on a narrower view (the iPhone's 320 points) it shrinks as a
    // whole, the boxes with it, so that all four stay on screen over their places in the picture.
    const double scale = natural.width > width && natural.width > 0 ? width / natural.width : 1;
    const ui::Size size{std::round(natural.width * scale), std::round(natural.height * scale)};
    const double x = std::round((width - size.width) / 2);
    pinImageView_->setFrame({x, top, size.width, size.height});
    messageLabel_->setFrame({0, top - 42, width, 20});
    for (std::size_t i = 0; i < pinLabels_.size(); ++i)
        pinLabels_[i]->setFrame({std::round(x + (kBoxStart + kBoxStep * double(i)) * scale),
                                 secureDisplay_ ? top + std::round(10 * scale) : top, std::round(kBoxWidth * scale),
                                 size.height});
}

void PinEntryView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    ui::View::touchesEnded(touches, event);
    hiddenTextField_->becomeFirstResponder();
}
