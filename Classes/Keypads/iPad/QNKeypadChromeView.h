#pragma once
// The PIN keypad over the entry backdrop: the key grid, the row of four lamps above it and a
// caption below, placed by device, width and whether an avatar sits in the grid.
//
// The grid's size, margins and spacing follow the width the view is made with (on the iPad, the
// narrow grid below 600 points); its place follows the bounds at each layout.
//
// Main thread only.

#include "Classes/Keypads/Shared/SecurityTypeView.h"
#include "Classes/Keypads/iPad/KeypadChromeKeypadView.h"
#include "Classes/Keypads/iPad/KeypadChromeLedsView.h"
#include "Platform/UIKit/FontFileLabel.h"

#include <cstdint>
#include <memory>
#include <string>

class QNKeypadChromeView : public SecurityTypeView {
    FND_OBJECT()
public:
    static constexpr int kNumberOfLeds = 4;
    static constexpr double kLedsHeight = 98;
    static constexpr double kNarrowWidth = 600;
    static constexpr double kCaptionFadeDuration = 0.35;
    // The font role of the caption.
    static constexpr const char* kCaptionFontRole = "caption-bold";

    // Style 0 is the PIN keypad; any other is a programming error and makes no grid.
    QNKeypadChromeView(ui::Rect frame, std::int32_t style, bool withAvatar);
    ~QNKeypadChromeView() override;

    std::int32_t keypadStyle() const { return keypadStyle_; }
    const std::shared_ptr<KeypadChromeKeypadView>& keypadView() const { return keypadView_; }
    const std::shared_ptr<KeypadChromeLedsView>& ledsView() const { return ledsView_; }
    const std::shared_ptr<ui::FontFileLabel>& keypadBottomLabel() const { return keypadBottomLabel_; }
    const std::shared_ptr<ui::ImageView>& keysBackgroundView() const { return keysBackgroundView_; }
    double ledsXPadding() const { return ledsXPadding_; }

    void showText(const std::string& text, bool fadeIn);

protected:
    void layoutSubviews() override;

private:
    std::int32_t keypadStyle_ = 0;
    std::shared_ptr<KeypadChromeKeypadView> keypadView_;
    std::shared_ptr<KeypadChromeLedsView> ledsView_;
    std::shared_ptr<ui::FontFileLabel> keypadBottomLabel_;
    std::shared_ptr<ui::ImageView> keysBackgroundView_;
    double ledsXPadding_ = 0;
};
