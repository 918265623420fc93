#pragma once
// The buffering spinner: a picture that turns once every animationDuration seconds while
// animating and hides otherwise. It takes no touches. Main thread only.

#include "Platform/UIKit/ImageView.h"

class HXMediaBufferView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit HXMediaBufferView(gfx::Image::Ptr image = nullptr);

    bool isAnimating() const { return animating_; }
    // Acts only on a change; starting brings the spinner to the front of its superview.
    void setAnimating(bool animating);
    void startAnimating() { setAnimating(true); }
    void stopAnimating() { setAnimating(false); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }

    static constexpr const char* kSpinKey = "spin";

private:
    void setup();

    bool animating_ = false;
    double animationDuration_ = 2.5;
};
