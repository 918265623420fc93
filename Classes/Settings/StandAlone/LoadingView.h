#pragma once
// The stand-alone streaming client's loading state: a message on a framed dark panel with a
// turning spinner above it and, when asked for, a help button in the panel's lower left corner.
// The message sits 30 points below the middle while the spinner turns, to leave it room.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

class SpinnerView;

class LoadingView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kSpinnerGap = 30;

    explicit LoadingView(ui::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& loadingBackground() const { return loadingBackground_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<SpinnerView>& spinnerView() const { return spinnerView_; }
    void setSpinnerView(std::shared_ptr<SpinnerView> spinner) { spinnerView_ = std::move(spinner); }
    const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
    void setHelpButton(std::shared_ptr<ui::Button> button) { helpButton_ = std::move(button); }
    void setBackgroundImage(gfx::Image::Ptr image);

    void layoutMessage();
    void layoutHelpButton();

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> loadingBackground_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<SpinnerView> spinnerView_;
    std::shared_ptr<ui::Button> helpButton_;
};
