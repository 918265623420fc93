#pragma once
// A slide show's move from one photo to the next: a view laid over the slide show for the length
// of one slide. Subclasses animate the change (dissolve, wipe, spin, curl, pan). Animations run
// on the clock; the delegate hears when a dissolve, wipe, spin or curl has finished. Main thread
// only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class ImageTransitionViewDelegate {
public:
    virtual ~ImageTransitionViewDelegate() = default;
    virtual void transitionFinished() {}
};

class ImageTransitionView : public ui::View {
    FND_OBJECT()
public:
    // The length of every animation but the pan's.
    static constexpr double kAnimationDuration = 1.0;

    explicit ImageTransitionView(ui::Rect frame = {});

    const gfx::Image::Ptr& fromImage() const { return fromImage_; }
    virtual void setFromImage(gfx::Image::Ptr image) { fromImage_ = std::move(image); }
    const gfx::Image::Ptr& toImage() const { return toImage_; }
    virtual void setToImage(gfx::Image::Ptr image) { toImage_ = std::move(image); }
    std::shared_ptr<ImageTransitionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageTransitionViewDelegate> d) { delegate_ = std::move(d); }
    // The slide's display time in seconds; only the pan uses it.
    int duration() const { return duration_; }
    void setDuration(int seconds) { duration_ = seconds; }
    // Seconds before the animation starts; the pan ignores it.
    double delay() const { return delay_; }
    void setDelay(double seconds) { delay_ = seconds; }
    bool isTransitioning() const { return transitioning_; }

    virtual void startTransition();
    void finishedTransition();
    // Takes the view away (at once, unless a subclass fades it out).
    virtual void endTransition();

protected:
    // A named animation of the given length after the delay, which calls finishedTransition when
    // it stops.
    void beginFinishingAnimation(const std::string& name, double duration);
    static std::shared_ptr<ui::ImageView> makeImageView(ui::Rect frame, bool flexible);

private:
    gfx::Image::Ptr fromImage_;
    gfx::Image::Ptr toImage_;
    std::weak_ptr<ImageTransitionViewDelegate> delegate_;
    int duration_ = 0;
    double delay_ = 0;
    bool transitioning_ = false;
};
