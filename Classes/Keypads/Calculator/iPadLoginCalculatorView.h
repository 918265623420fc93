#pragma once
// The calculator on the iPad frame: larger keys centred as a block, the display window centred
// above them, and room for the avatar in portrait and landscape.
//
// Main thread only.

#include "Classes/Keypads/Calculator/LoginCalculatorView.h"

class iPadLoginCalculatorView : public LoginCalculatorView {
    FND_OBJECT()
public:
    using LoginCalculatorView::LoginCalculatorView;

protected:
    void setMargins() override;
    void placeDisplay() override;
    gfx::Image::Ptr backgroundImage() const override;
    gfx::Image::Ptr displayImage() const override;
};
