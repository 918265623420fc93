#include "Classes/Keypads/Photo Password/UI/Setup/iPhonePhotoPasswordSetupView.h"

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(iPhonePhotoPasswordSetupView, "iPhonePhotoPasswordSetupView", PhotoPasswordSetupView, c) {}

iPhonePhotoPasswordSetupView::iPhonePhotoPasswordSetupView(ui::Rect frame, std::weak_ptr<ui::ViewController> delegate)
    : PhotoPasswordSetupView(frame, std::move(delegate)) {
    setBackgroundColor(gfx::Color::black());
    okButton_ = std::make_shared<ui::BarButtonItem>("OK", ui::BarButtonItemStyle::Done);
    cancelButton_ = std::make_shared<ui::BarButtonItem>("Cancel", ui::BarButtonItemStyle::Plain);
    showConfirmButtons(false, false);
    showImageView(false, false);
}

gfx::Size iPhonePhotoPasswordSetupView::imageSize() const {
    return {bounds().width(), bounds().height() - 64};
}

ui::Rect iPhonePhotoPasswordSetupView::imageViewFrame() const {
    return {0, 44, bounds().width(), bounds().height() - 44};
}

void iPhonePhotoPasswordSetupView::showSymbolsView(bool show, bool animated) {
    PhotoPasswordSetupView::showSymbolsView(show, animated);
    symbolsView()->setTransform(gfx::AffineTransform::makeScale(kSymbolsScale, kSymbolsScale));
}

void iPhonePhotoPasswordSetupView::showConfirmButtons(bool show, bool animated) {
    showingConfirmButtons_ = show;
    auto wizard = delegate();
    if (!wizard) return;
    auto item = wizard->navigationItem();
    if (show) {
        item->setLeftBarButtonItem(cancelButton_, animated);
        item->setRightBarButtonItem(okButton_, animated);
    } else {
        item->setLeftBarButtonItem(nullptr, animated);
    }
}

void iPhonePhotoPasswordSetupView::setActions(const char* okTitle, const char* okAction, const char* cancelTitle,
                                              const char* cancelAction) {
    auto wizard = delegate();
    okButton_->setTitle(okTitle);
    cancelButton_->setTitle(cancelTitle);
    okButton_->setTargetAction(wizard ? fnd::TargetAction(wizard, okAction) : fnd::TargetAction());
    cancelButton_->setTargetAction(wizard ? fnd::TargetAction(wizard, cancelAction) : fnd::TargetAction());
    showConfirmButtons(true, false);
}

void iPhonePhotoPasswordSetupView::setAdjustStep() {
    setActions("OK", "actionConfirmedImage", "Cancel", "actionRechooseImage");
}

void iPhonePhotoPasswordSetupView::setVerifiedStep() {
    setActions("Done", "actionComplete", "Restart", "actionRestart");
}

void iPhonePhotoPasswordSetupView::layoutSubviews() {
    reapplyShowStates();
    PhotoPasswordSetupView::layoutSubviews();
}
