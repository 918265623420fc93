#pragma once
// A sunken edge over navigation content in a popover: only the shadow of a frame drawn just
// outside the view falls inside it.

#include "Platform/UIKit/View.h"

class HXPopoverInnerShadowView : public ui::View {
public:
    HXPopoverInnerShadowView(gfx::Rect frame, float blurRadius, gfx::Size offset);

    float blurRadius() const { return blurRadius_; }
    gfx::Size offset() const { return offset_; }

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    float blurRadius_ = 0;
    gfx::Size offset_;
};
