#pragma once
// The photo-password set-up on the iPhone: the picture below the 44-point navigation bar, the
// symbol strip small and half see-through over the picture's foot, and the two buttons of a step
// in the wizard's navigation bar (Cancel left, OK right). Hiding the buttons takes away only the
// left one: the right one stays until a step replaces it.

#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupView.h"
#include "Platform/UIKit/BarButtonItem.h"

class iPhonePhotoPasswordSetupView : public PhotoPasswordSetupView {
    FND_OBJECT()
public:
    static constexpr double kSymbolsScale = 0.7;

    iPhonePhotoPasswordSetupView(ui::Rect frame, std::weak_ptr<ui::ViewController> delegate);

    const ui::BarButtonItem::Ptr& okButton() const { return okButton_; }
    const ui::BarButtonItem::Ptr& cancelButton() const { return cancelButton_; }

    void showSymbolsView(bool show, bool animated) override;
    void showConfirmButtons(bool show, bool animated) override;
    void updateText(const std::string&, bool) override {}
    gfx::Size imageSize() const override;
    gfx::Size symbolContainerSize() const override { return {250, 10}; }
    double symbolVisibleAlpha() const override { return 0.7; }
    void setAdjustStep() override;
    void setVerifiedStep() override;

protected:
    void layoutSubviews() override;
    ui::Rect imageViewFrame() const override;

private:
    void setActions(const char* okTitle, const char* okAction, const char* cancelTitle, const char* cancelAction);

    ui::BarButtonItem::Ptr okButton_;
    ui::BarButtonItem::Ptr cancelButton_;
};
