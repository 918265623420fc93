#include "Classes/Keypads/iPad/QNKeypadChromeView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"

#include <cmath>

FND_DEFINE_CLASS(QNKeypadChromeView, "QNKeypadChromeView", SecurityTypeView, c) {}

namespace {

struct GridLayout {
    ui::Size size;
    ui::Size margin;
    ui::Size spacing;
    double ledsInset;
    double ledsWidthLess; // the lamp row is the grid's width less this
    double ledSize;
};

GridLayout gridLayout(double width, bool withAvatar) {
    if (!DeviceType::isiPadUI())
        return {{320, withAvatar ? 564.0 : 533.0}, {15, withAvatar ? 65.0 : 30.0}, {3, -9}, 7, 14, 70};
    if (width < QNKeypadChromeView::kNarrowWidth) return {{390, 490}, {42, 15}, {5, 5}, 26, 52, 84};
    return {{402, withAvatar ? 620.0 : 537.0}, {42, withAvatar ? 124.0 : 40.0}, {5, 5}, 0, 0, 98};
}

ui::Rect rounded(double x, double y, double w, double h) {
    return {std::round(x), std::round(y), std::round(w), std::round(h)};
}

} // namespace

QNKeypadChromeView::QNKeypadChromeView(ui::Rect frame, std::int32_t style, bool withAvatar)
    : SecurityTypeView(frame), keypadStyle_(style) {
    const bool pad = DeviceType::isiPadUI();
    setUserInteractionEnabled(true);
    setBackgroundColor(gfx::Color::black());

    keysBackgroundView_ = std::make_shared<ui::ImageView>(bounds());
    if (pad) {
        keysBackgroundView_->setContentMode(ui::ViewContentMode::ScaleToFill);
        if (auto image = gfx::Image::named(withAvatar ? "ipad-keypad-chrome-keypad-avatar-bg" : "ipad-keypad-chrome-keypad-bg"))
            keysBackgroundView_->setImage(image->stretchable(200, 294));
    } else {
        keysBackgroundView_->setContentMode(ui::ViewContentMode::Top);
        if (auto image = gfx::Image::named(withAvatar ? "keypad-chrome-keypad-avatar-bg" : "keypad-chrome-keypad-bg"))
            keysBackgroundView_->setImage(image->stretchable(145, 250));
    }
    addSubview(keysBackgroundView_);

    const GridLayout layout = gridLayout(frame.width(), withAvatar);
    ledsXPadding_ = layout.ledsInset;
    if (style == 0) {
        keypadView_ = std::make_shared<KeypadChromeKeypadView>(
            ui::Rect{0, 0, layout.size.width, layout.size.height}, withAvatar);
        keypadView_->setButtonMargin(layout.margin);
        keypadView_->setButtonSpacing(layout.spacing);
        keypadView_->createKeypadButtons();
        addSubview(keypadView_);
    } else {
        // The keyboard password has its own screen; a keypad is never made for it.
        FND_ASSERT(false, "This should not be a valid execution path!");
    }

    const ui::Rect ledsFrame{ledsXPadding_, 0, layout.size.width - layout.ledsWidthLess, kLedsHeight};
    if (pad)
        ledsView_ = std::make_shared<iPadKeypadChromeLedsView>(ledsFrame, kNumberOfLeds, layout.ledSize);
    else
        ledsView_ = std::make_shared<iPhoneKeypadChromeLedsView>(ledsFrame, kNumberOfLeds, layout.ledSize);
    ledsView_->setLedsHighlighted(0, false);
    addSubview(ledsView_);

    keypadBottomLabel_ = std::make_shared<ui::FontFileLabel>();
    keypadBottomLabel_->setFontFile(kCaptionFontRole, 32);
    keypadBottomLabel_->setBackgroundColor(gfx::Color::clear());
    keypadBottomLabel_->setTextAlignment(gfx::TextAlignment::Center);
    keypadBottomLabel_->setShadowColor(gfx::Color::rgb8(91, 91, 91));
    keypadBottomLabel_->setShadowOffset({0, 3});
    if (auto gradient = gfx::Image::named("ipad-keypad-chrome-font-gradient-2.png"))
        keypadBottomLabel_->setTextColor(gfx::Color::pattern(gradient));
    addSubview(keypadBottomLabel_);

    bringSubviewToFront(vignetteView());
}

QNKeypadChromeView::~QNKeypadChromeView() = default;

void QNKeypadChromeView::showText(const std::string& text, bool fadeIn) {
    keypadBottomLabel_->setText(text);
    if (!fadeIn) {
        keypadBottomLabel_->setAlpha(1);
        return;
    }
    keypadBottomLabel_->setAlpha(0);
    auto label = keypadBottomLabel_;
    ui::View::animateWithDuration(kCaptionFadeDuration, [label] { label->setAlpha(1); });
}

void QNKeypadChromeView::layoutSubviews() {
    const double alpha = showKeypad() ? 1 : 0;
    if (keypadView_) keypadView_->setAlpha(alpha);
    ledsView_->setAlpha(alpha);
    keypadBottomLabel_->setAlpha(alpha);

    const double W = bounds().width();
    const double H = bounds().height();
    const bool avatar = keypadView_ && keypadView_->avatarContainerView();
    double g = 0; // the grid below the centred position
    double h = 0; // the lamp row's top from the grid's top
    if (DeviceType::isiPadUI()) {
        if (W >= kNarrowWidth) {
            h = -90;
            g = W >= H ? 27 : 30;
            if (avatar) {
                h += 22;
                g += 20;
            } else {
                g += 25;
            }
        } else {
            ledsXPadding_ = 30;
            if (keypadView_ && keypadView_->backgroundView()) keypadView_->backgroundView()->setHidden(true);
            h = -58;
            g = 20;
            if (avatar) {
                h += 22;
                g += 20;
            }
        }
    } else {
        h = avatar ? -65 : -85;
        g = avatar ? 150 : 158;
        if (DeviceType::isTalliPhone()) g -= 35;
    }

    const ui::Size grid = keypadView_ ? keypadView_->frame().size : ui::Size{};
    const ui::Rect gridFrame = rounded(W / 2 - grid.width / 2, g + H / 2 - grid.height / 2, grid.width, grid.height);
    if (keypadView_) keypadView_->setFrame(gridFrame);
    const ui::Size leds = ledsView_->frame().size;
    ledsView_->setFrame(rounded(gridFrame.x() + ledsXPadding_, gridFrame.y() + h, leds.width, leds.height));
    keypadBottomLabel_->setFrame(rounded(gridFrame.x(), gridFrame.y() + grid.height + 18, grid.width, 40));

    SecurityTypeView::layoutSubviews();
    keysBackgroundView_->setFrame(gridFrame);
}
