#pragma once
// A spinning buffer image: hidden exactly while it does not animate; one turn every
// animationDuration seconds while it does.

#include "Platform/UIKit/ImageView.h"

class TBActivityIndicatorView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit TBActivityIndicatorView(gfx::Rect frame = {});

    bool animating() const { return animating_; }
    void setAnimating(bool animating);
    void startAnimating() { setAnimating(true); }
    void stopAnimating() { setAnimating(false); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }

private:
    bool animating_ = false;
    double animationDuration_ = 2.5;
};
