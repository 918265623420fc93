#include "Classes/Keypads/Calculator/iPadLoginCalculatorView.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/UIKit/Application.h"

FND_DEFINE_CLASS(iPadLoginCalculatorView, "iPadLoginCalculatorView", LoginCalculatorView, c) {}

namespace {

bool statusBarLandscape() {
    const auto orientation = ui::Application::sharedApplication().statusBarOrientation();
    return orientation == ui::InterfaceOrientation::LandscapeLeft ||
           orientation == ui::InterfaceOrientation::LandscapeRight;
}

} // namespace

gfx::Image::Ptr iPadLoginCalculatorView::backgroundImage() const {
    return themeImage(hasAvatar() ? "calculator-ipad-avatar-bg.png" : "calculator-ipad-bg.png");
}

gfx::Image::Ptr iPadLoginCalculatorView::displayImage() const { return themeImage("calculator-ipad-lcd.png"); }

void iPadLoginCalculatorView::setMargins() {
    buttonSpacing_ = {10, 10};
    const double keyWidth = buttons().empty() ? 0 : buttons().front()->frame().width();
    buttonMargin_.width = (bounds().width() - (3 * 10 + 4 * keyWidth)) / 2;
    const bool landscape = statusBarLandscape();
    containerStartY_ = inSettings() ? 40 : 20;
    lcdPadding_.top = 35;
    if (hasAvatar()) {
        lcdPadding_.top = 26;
        if (landscape) containerStartY_ = 10;
    }
    buttonMargin_.height = (landscape ? 255 : 350) - containerStartY_;
    if (landscape && hasAvatar()) buttonMargin_.height += 20;
}

void iPadLoginCalculatorView::placeDisplay() {
    const auto& panel = lcdBackPanel();
    const gfx::Size size = panel->image() ? panel->image()->size() : gfx::Size{};
    const gfx::Rect window = RectMakeRounded((bounds().width() - size.width) / 2, lcdPadding_.top, size.width, size.height);
    panel->setFrame(window);
    const gfx::Rect digits{window.x() + 10, window.y() - 13, window.width() - 30, window.height()};
    lcdBackDigitsView()->setFrame(digits);
    digitsView()->setFrame(digits);
}
