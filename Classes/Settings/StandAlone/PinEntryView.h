#pragma once
// Four digit boxes over the PIN field picture, fed by a hidden text field that takes the typing;
// a message above them. Secure display shows larger stars, set lower in the boxes. Touching the
// view gives the hidden field the keyboard.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TextField.h"

#include <array>

class PinEntryView : public ui::View {
    FND_OBJECT()
public:
    explicit PinEntryView(ui::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& pinImageView() const { return pinImageView_; }
    const std::shared_ptr<ui::TextField>& hiddenTextField() const { return hiddenTextField_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::array<std::shared_ptr<ui::Label>, 4>& pinLabels() const { return pinLabels_; }
    bool secureDisplay() const { return secureDisplay_; }
    void setSecureDisplay(bool secure);
    // The top line of the field: lower on the iPad in portrait, where there is room.
    double topLine() const;

    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> pinImageView_;
    std::shared_ptr<ui::TextField> hiddenTextField_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::array<std::shared_ptr<ui::Label>, 4> pinLabels_;
    bool secureDisplay_ = false;
};
