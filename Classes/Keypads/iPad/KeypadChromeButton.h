#pragma once
// A key of the lock screen's keypad: a face picture per state (the pressed face for highlighted
// and selected) and a caption drawn in the keypad's face, coloured by a gradient picture.
//
// Styles: 0 light, 1 dark, 2 small light and 3 small dark. The small ones exist on the iPad
// only; on the iPhone they are the full-size keys of their colour.
//
// Main thread only.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/FontFileLabel.h"

#include <cstdint>
#include <memory>

class KeypadChromeButton : public ui::Button {
    FND_OBJECT()
public:
    enum Style : std::int32_t { StyleLight = 0, StyleBlack = 1, StyleLightSmall = 2, StyleBlackSmall = 3 };
    // The font role of the captions.
    static constexpr const char* kFontRole = "widget-bold";

    KeypadChromeButton() : KeypadChromeButton(StyleLight) {}
    explicit KeypadChromeButton(std::int32_t style);
    ~KeypadChromeButton() override;

    // Shows the normal title of the key.
    const std::shared_ptr<ui::FontFileLabel>& label() const { return label_; }
    std::int32_t style() const { return style_; }
    // Turns the caption's shadow dark, as on the dark keys; false leaves it.
    void setStyleBlack(bool black);

    // The caption shows the title; the platform's title is not drawn.
    ui::Rect titleRectForContentRect(const ui::Rect& contentRect) const override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::FontFileLabel> label_;
    std::int32_t style_ = StyleLight;
};
