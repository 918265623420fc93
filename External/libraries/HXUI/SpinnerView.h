#pragma once
// An image that turns about its centre without end: the busy badge of buttons, the empty-state and
// loading views. The turning view is either made from `image` at layout time or a view the caller
// hands in, which stays the view that turns for the spinner's whole life.
//
// One turn (2π about z, cumulative and additive) every `duration` seconds, repeating until
// stopped. With hiddenWhenStopped the turning view is hidden exactly while the spinner is not
// turning. stopAnimationWithAnimationToStart lets the image turn back to rest instead of stopping
// dead; layouts during that short turn change nothing.
//
// Layers lose their animations when the application goes to the background on the device; on
// returning to the foreground a spinner that should be turning starts again on the same view.
//
// Main thread only.

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>

class SpinnerView : public ui::View {
    FND_OBJECT()
public:
    static constexpr const char* kRotationAnimationKey = "rotationAnimation";

    explicit SpinnerView(gfx::Rect frame = {});
    explicit SpinnerView(gfx::Image::Ptr image);
    // Turns the given view, which becomes a subview.
    explicit SpinnerView(std::shared_ptr<ui::ImageView> imageView);
    ~SpinnerView() override;

    bool animating() const { return animating_; }
    void setAnimating(bool animating) { setAnimating(animating, false); }
    // Forced: starts again even when the state does not change.
    void setAnimating(bool animating, bool force);
    void stopAnimationWithAnimationToStart();

    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    // Seconds per turn, used from the next start.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    bool hiddenWhenStopped() const { return hiddenWhenStopped_; }
    void setHiddenWhenStopped(bool hidden);
    const gfx::EdgeInsets& imagePadding() const { return imagePadding_; }
    void setImagePadding(const gfx::EdgeInsets& padding);

    const std::shared_ptr<ui::ImageView>& spinnerImageView() const { return spinnerImageView_; }
    bool isStoppingAnimation() const { return doingStopAnimation_; }

protected:
    void layoutSubviews() override;

private:
    void observeForeground();
    void applyHiddenState();

    std::shared_ptr<ui::ImageView> spinnerImageView_;
    bool animating_ = false;
    gfx::Image::Ptr image_;
    double duration_ = 2.5;
    bool hiddenWhenStopped_ = false;
    gfx::EdgeInsets imagePadding_;
    bool doingStopAnimation_ = false;
};
