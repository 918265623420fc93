#include "External/libraries/HXUI/HXActionSheet/HXActionSheetPanel.h"

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(HXActionSheetPanel, "HXActionSheetPanel", HXActionSheetContent, c) {
    c.setter("setBackgroundImage:", &HXActionSheetPanel::setBackgroundImage);
    c.setter("setShadowOffset:", &HXActionSheetPanel::setShadowOffset);
}

HXActionSheetPanel::HXActionSheetPanel(std::shared_ptr<HXActionSheetLayout> layoutView)
    : HXActionSheetContent(std::move(layoutView)) {
    if (layoutView_) layoutView_->setButtonPadding(gfx::Size{20, 10});
    backgroundImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("hx-action-sheet-bg.png"));
    insertSubviewAtIndex(backgroundImageView_, 0);
    applyShadow();
    titleLabel_->setNumberOfLines(3);
}

void HXActionSheetPanel::setShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset;
    applyShadow();
}

void HXActionSheetPanel::applyShadow() {
    if (shadowOffset_.height == 0) return;
    auto layer = backgroundImageView_->layer();
    layer->setShadowOffset(shadowOffset_);
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowOpacity(0.25);
}

void HXActionSheetPanel::layoutSubviews() {
    backgroundImageView_->setFrame(bounds());
}

float HXActionSheetPanel::layout() {
    const double py = layoutView_ ? layoutView_->buttonPadding().height : 0;
    size_.height = HXActionSheetContent::layout() + py;
    return float(size_.height);
}

void HXActionSheetPanel::show(bool animated) {
    const gfx::Size S = size_;
    auto superview = this->superview();
    const double Hs = superview ? superview->bounds().height() : 0;
    const gfx::Rect shown(0, Hs - S.height, S.width, S.height);
    if (!animated) {
        setFrame(shown);
        return;
    }
    auto& app = ui::Application::sharedApplication();
    app.beginIgnoringInteractionEvents();
    layer()->setShouldRasterize(true);
    layer()->setRasterizationScale(ui::Screen::mainScreen()->scale());
    setFrame(gfx::Rect(0, Hs + S.height, S.width, S.height));
    // The completion runs whether the slide finished or was cut short, so the count stays even.
    ui::View::animateWithDuration(kShowDuration, 0, 0, [&] { setFrame(shown); },
                                  [](bool) { ui::Application::sharedApplication().endIgnoringInteractionEvents(); });
}

void HXActionSheetPanel::hide(bool animated, std::function<void()> completion) {
    const gfx::Size S = size_;
    auto superview = this->superview();
    const double Hs = superview ? superview->bounds().height() : 0;
    const gfx::Rect hidden(0, Hs + S.height, S.width, S.height);
    if (!animated) {
        setFrame(hidden);
        if (completion) completion();
        return;
    }
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    ui::View::animateWithDuration(kHideDuration, 0, ui::ViewAnimationOptionLayoutSubviews, [&] { setFrame(hidden); },
                                  [completion = std::move(completion)](bool) {
                                      ui::Application::sharedApplication().endIgnoringInteractionEvents();
                                      if (completion) completion();
                                  });
}
