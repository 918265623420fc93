#include "Classes/Keypads/Photo Password/UI/Setup/iPadPhotoPasswordSetupView.h"

#include "Platform/Graphics/Font.h"

#include <cmath>

FND_DEFINE_CLASS(iPadPhotoPasswordSetupView, "iPadPhotoPasswordSetupView", PhotoPasswordSetupView, c) {}

namespace {

constexpr double kLabelTop = 55;
constexpr double kLabelHeight = 40;

} // namespace

iPadPhotoPasswordSetupView::iPadPhotoPasswordSetupView(ui::Rect frame, std::weak_ptr<ui::ViewController> delegate)
    : PhotoPasswordSetupView(frame, std::move(delegate)) {
    backgroundImageView_ = std::make_shared<ui::ImageView>(frame);
    backgroundImageView_->setImage(gfx::Image::named("ipad-keypad-chrome-bg.png"));
    backgroundImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    backgroundImageView_->setClipsToBounds(true);
    insertSubviewAtIndex(backgroundImageView_, 0);

    bottomLabel_ = std::make_shared<ui::Label>(ui::Rect{});
    auto font = gfx::Font::named("Code Pro Bold", 32);
    bottomLabel_->setFont(font ? font : gfx::Font::boldSystemFont(32));
    bottomLabel_->setBackgroundColor(gfx::Color::clear());
    bottomLabel_->setTextAlignment(gfx::TextAlignment::Center);
    bottomLabel_->setShadowColor(gfx::Color::rgb8(91, 91, 91));
    bottomLabel_->setShadowOffset({0, 3});
    if (auto gradient = gfx::Image::named("ipad-keypad-chrome-font-gradient-2.png"))
        bottomLabel_->setTextColor(gfx::Color::pattern(gradient));
    else
        bottomLabel_->setTextColor(gfx::Color::whiteColor());
    addSubview(bottomLabel_);

    buttonContainer_ = std::make_shared<ui::View>(ui::Rect{});
    buttonContainer_->setBackgroundColor(gfx::Color::clear());
    okButton_ = std::make_shared<KeypadChromeButton>(2);
    cancelButton_ = std::make_shared<KeypadChromeButton>(3);
    okButton_->setTitle("OK", ui::ControlStateNormal);
    cancelButton_->setTitle("Cancel", ui::ControlStateNormal);
    buttonContainer_->addSubview(okButton_);
    buttonContainer_->addSubview(cancelButton_);
    addSubview(buttonContainer_);

    showConfirmButtons(false, false);
    showImageView(false, false);
}

ui::Rect iPadPhotoPasswordSetupView::imageViewFrame() const {
    const ui::Rect area = bounds();
    return {(area.width() - kImageSize.width) / 2, (area.height() - kImageSize.height) / 2, kImageSize.width,
            kImageSize.height};
}

void iPadPhotoPasswordSetupView::layoutSubviews() {
    const ui::Rect area = bounds();
    backgroundImageView_->setFrame(area);
    bottomLabel_->setFrame({0, kLabelTop, std::round(area.width()), kLabelHeight});
    reapplyShowStates();
    PhotoPasswordSetupView::layoutSubviews();
}

void iPadPhotoPasswordSetupView::showConfirmButtons(bool show, bool animated) {
    showingConfirmButtons_ = show;
    auto apply = [this, show] {
        const ui::Rect area = bounds();
        const double y = show ? area.height() - kButtonsBottomMargin : area.height() + kButtonsBottomMargin;
        buttonContainer_->setFrame({(area.width() - kButtonsWidth) / 2, y, kButtonsWidth, kButtonsHeight});
        buttonContainer_->setAlpha(show ? 1 : 0);
        cancelButton_->setFrame({5, 0, 140, 66});
        okButton_->setFrame({155, 0, 140, 66});
    };
    if (animated)
        ui::View::animateWithDuration(kShowDuration, apply);
    else
        apply();
}

void iPadPhotoPasswordSetupView::updateText(const std::string& text, bool animated) {
    if (!animated) {
        bottomLabel_->setText(text);
        return;
    }
    auto label = bottomLabel_;
    ui::View::transitionWithView(label, 0.25, ui::ViewAnimationOptionTransitionCrossDissolve,
                                 [label, text] { label->setText(text); });
}

void iPadPhotoPasswordSetupView::setActions(const char* okTitle, const char* okAction, const char* cancelTitle,
                                            const char* cancelAction) {
    okButton_->setTitle(okTitle, ui::ControlStateNormal);
    cancelButton_->setTitle(cancelTitle, ui::ControlStateNormal);
    auto wizard = delegate();
    for (const auto& button : {okButton_, cancelButton_})
        button->removeTarget(static_cast<const fnd::Object*>(wizard.get()), {}, ui::ControlEventTouchUpInside);
    if (!wizard) return;
    cancelButton_->addTarget(fnd::TargetAction(wizard, cancelAction), ui::ControlEventTouchUpInside);
    okButton_->addTarget(fnd::TargetAction(wizard, okAction), ui::ControlEventTouchUpInside);
}

void iPadPhotoPasswordSetupView::setAdjustStep() {
    setActions("OK", "actionConfirmedImage", "Cancel", "actionRechooseImage");
}

void iPadPhotoPasswordSetupView::setVerifiedStep() {
    setActions("Done", "actionComplete", "Restart", "actionRestart");
}
