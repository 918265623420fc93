#pragma once
// The calculator's display: right-aligned seven-segment digits. Styled for the background it shows
// the faint "888888888" that unlit segments leave on a real display.
//
// Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>

class LoginCalculatorDigitView : public ui::View {
    FND_OBJECT()
public:
    explicit LoginCalculatorDigitView(gfx::Rect frame = {});

    // The unlit segments behind the digits.
    void styleForBackground();

    const std::shared_ptr<ui::Label>& digitsLabel() const { return digitsLabel_; }
    void setDigitsLabel(std::shared_ptr<ui::Label> label);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> digitsLabel_;
};
