#pragma once
// Turns one screen over like a card to show another behind it (the lock screen and the
// application). While the card turns, touches are ignored application-wide and rotation is refused
// unless forced. One controller serves one turn: the caller presents it, hears
// flipAnimationDidFinish once both faces are back where they came from, and drops it.
//
// A turn the platform stops early ends as a finished one: the faces are restored, the delegate is
// told and touches come back, so an interrupted unlock never leaves the application frozen.
//
// Main thread only.

#include "Platform/Graphics/AnimationDelegate.h"
#include "Platform/Graphics/Transform3D.h"
#include "Platform/Graphics/TransformLayer.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class FlipAnimationViewController;

class FlipAnimationViewControllerDelegate {
public:
    virtual ~FlipAnimationViewControllerDelegate() = default;
    virtual void flipAnimationDidFinish(FlipAnimationViewController& controller) = 0;
};

class FlipAnimationViewController : public ui::ViewController, public gfx::AnimationDelegate {
    FND_OBJECT()
public:
    static constexpr const char* kFlipAnimationKey = "FlipAnimation";
    static constexpr const char* kFlipShadowAnimationKey = "FlipShadowAnimation";

    FlipAnimationViewController();
    ~FlipAnimationViewController() override;

    void animateFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                   const std::shared_ptr<ui::ViewController>& to);
    void animateFromView(const ui::View::Ptr& from, const std::shared_ptr<ui::ViewController>& to);
    // Builds the card and starts the turn at once.
    void animateFromView(const ui::View::Ptr& from, const ui::View::Ptr& to);

    // Presents without animation and flips to the controller; dismissing flips back first.
    void presentModalViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);

    // Scales the view to 0.65 over 0.5 s and turns 0.75 s later; expand scales back, then ends.
    void shrink();
    void expand();

    // The card's rotation about y with this view's perspective.
    gfx::Transform3D transformWithDegrees(double degrees) const;

    int flipDirection() const { return flipDirection_; }
    void setFlipDirection(int direction) { flipDirection_ = direction; }
    const gfx::Image::Ptr& sideImage() const { return sideImage_; }
    void setSideImage(gfx::Image::Ptr image) { sideImage_ = std::move(image); }
    std::shared_ptr<FlipAnimationViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FlipAnimationViewControllerDelegate> d) { delegate_ = std::move(d); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool animating() const { return animating_; }
    bool forceAllowRotation() const { return forceAllowRotation_; }
    void setForceAllowRotation(bool on) { forceAllowRotation_ = on; }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }

    // The card's layers while it turns (null otherwise).
    const std::shared_ptr<gfx::Layer>& contentsLayer() const { return contentsLayer_; }
    const std::shared_ptr<gfx::TransformLayer>& transformLayer() const { return transformLayer_; }
    const std::shared_ptr<gfx::Layer>& edgeLayer() const { return edgeLayer_; }

    bool shouldAutorotate() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;
    unsigned supportedInterfaceOrientations() const override;

    // gfx::AnimationDelegate
    void animationDidStop(gfx::Animation& animation, bool finished) override;

protected:
    void viewDidLoad() override;

private:
    void startAnimation();
    void animationFinished();

    int flipDirection_ = 0;
    gfx::Image::Ptr sideImage_;
    std::weak_ptr<FlipAnimationViewControllerDelegate> delegate_;
    int tag_ = 0;
    bool animating_ = false;
    bool forceAllowRotation_ = false;
    std::shared_ptr<gfx::Layer> backLayerShadow_;
    std::shared_ptr<gfx::Layer> frontLayerShadow_;
    std::shared_ptr<gfx::Layer> contentsLayer_;
    std::shared_ptr<gfx::TransformLayer> transformLayer_;
    std::shared_ptr<gfx::Layer> toLayer_;
    std::shared_ptr<gfx::Layer> originalToLayerSuperview_;
    std::shared_ptr<gfx::Layer> fromLayer_;
    std::shared_ptr<gfx::Layer> originalFromLayerSuperview_;
    std::shared_ptr<gfx::Layer> edgeLayer_;
    double animationDuration_ = 0.75;
    // Where each face stood among its superlayer's sublayers, so it goes back in place.
    std::size_t fromIndex_ = 0;
    std::size_t toIndex_ = 0;
    bool ignoringTouches_ = false;
};
