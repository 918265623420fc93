#pragma once
// The photo-password set-up on the iPad: the chrome backdrop of the lock screen, a large engraved
// label near the top that names the step, the picture centred at the size it is stored with, and
// a panel of two small chrome keys 90 points above the bottom edge for the step's choices.

#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupView.h"
#include "Classes/Keypads/iPad/KeypadChromeButton.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

class iPadPhotoPasswordSetupView : public PhotoPasswordSetupView {
    FND_OBJECT()
public:
    static constexpr gfx::Size kImageSize{710, 533};
    static constexpr double kButtonsWidth = 300;
    static constexpr double kButtonsHeight = 50;
    static constexpr double kButtonsBottomMargin = 90;

    iPadPhotoPasswordSetupView(ui::Rect frame, std::weak_ptr<ui::ViewController> delegate);

    const std::shared_ptr<ui::Label>& bottomLabel() const { return bottomLabel_; }
    const std::shared_ptr<ui::View>& buttonContainer() const { return buttonContainer_; }
    const std::shared_ptr<KeypadChromeButton>& okButton() const { return okButton_; }
    const std::shared_ptr<KeypadChromeButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }

    void showConfirmButtons(bool show, bool animated) override;
    void updateText(const std::string& text, bool animated) override;
    gfx::Size imageSize() const override { return kImageSize; }
    gfx::Size symbolContainerSize() const override { return {300, 69}; }
    double symbolVisibleAlpha() const override { return 1.0; }
    void setAdjustStep() override;
    void setVerifiedStep() override;

protected:
    void layoutSubviews() override;
    ui::Rect imageViewFrame() const override;

private:
    void setActions(const char* okTitle, const char* okAction, const char* cancelTitle, const char* cancelAction);

    std::shared_ptr<ui::Label> bottomLabel_;
    std::shared_ptr<ui::View> buttonContainer_;
    std::shared_ptr<KeypadChromeButton> okButton_;
    std::shared_ptr<KeypadChromeButton> cancelButton_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
};
