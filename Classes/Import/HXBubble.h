#pragma once
// The speech bubble over the filmstrip's slider: the theme picture "hx-bubble.png" (at its own
// size) with a centred 12-point label in its upper two thirds, above the pointer.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <string>

class HXBubble : public ui::ImageView {
    FND_OBJECT()
public:
    explicit HXBubble(gfx::Rect frame = {});

    std::string text() const { return label_->text(); }
    void setText(const std::string& text) { label_->setText(text); }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
};
