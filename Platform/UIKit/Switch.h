#pragma once
// A switch: on or off. A tap flips it and sends value-changed; setOn from a program does not send
// anything. Its size is fixed (kSize); the knob slides over a track coloured onTintColor while on.

#include "Platform/UIKit/Control.h"

namespace ui {

class Switch : public Control {
    FND_OBJECT()
public:
    static constexpr Size kSize{79, 27};

    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    const std::optional<gfx::Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<gfx::Color> color);

    Size sizeThatFits(Size size) const override;

    // The knob, for tests and looks: a view that slides from one end to the other.
    const View::Ptr& knob() const { return knob_; }

protected:
    void layoutSubviews() override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

private:
    void updateLook();

    bool on_ = false;
    std::optional<gfx::Color> onTint_;
    View::Ptr knob_;
};

} // namespace ui
