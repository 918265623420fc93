#pragma once
// The number badge of a bar button: a rounded picture with the number at its right and a spinner
// at its left that turns exactly while the number is not 0. Size 0 is the side-bar badge, any
// other size the tab-bar badge.

#include "External/libraries/HXUI/SpinnerView.h"
#include "Platform/UIKit/FontFileLabel.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>

class TBBadgeView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit TBBadgeView(gfx::Rect frame = {});
    // A zero frame and the given badge size.
    explicit TBBadgeView(int badgeSize);

    int value() const { return value_; }
    void setValue(int value);
    void setAnimating(bool animating);
    int badgeSize() const { return badgeSize_; }

    const std::shared_ptr<ui::FontFileLabel>& label() const { return label_; }
    const std::shared_ptr<SpinnerView>& spinner() const { return spinner_; }

private:
    void setup();
    void applyImage();

    int value_ = 0;
    std::shared_ptr<ui::FontFileLabel> label_;
    std::shared_ptr<SpinnerView> spinner_;
    int badgeSize_ = 0;
    bool animating_ = false;
    bool backgroundAnimationState_ = false;
};
