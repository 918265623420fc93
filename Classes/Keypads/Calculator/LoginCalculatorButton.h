#pragma once
// One key of the calculator: its face from the calculator theme (normal, and "-down" while
// pressed or selected) and a centred caption. Four styles: operator, digit, enter and clear, each
// with its own face, size and caption type on the iPhone and iPad frames.
//
// Main thread only.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"

#include <memory>

class HXThemeBundle;

class LoginCalculatorButton : public ui::Button {
    FND_OBJECT()
public:
    enum Style : int { StyleOperator = 0, StyleDigit = 1, StyleEnter = 2, StyleClear = 3 };

    LoginCalculatorButton(int style, const std::shared_ptr<HXThemeBundle>& bundle);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    void setLabel(std::shared_ptr<ui::Label> label);
    int style() const { return style_; }
    void setStyle(int style) { style_ = style; }
    const fnd::EdgeInsets& labelPadding() const { return labelPadding_; }
    void setLabelPadding(fnd::EdgeInsets padding);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
    int style_ = StyleOperator;
    std::weak_ptr<HXThemeBundle> themeBundle_;
    fnd::EdgeInsets labelPadding_;
};
