#pragma once
// A view: a rectangle of the interface, backed by a layer that holds its geometry and look. Views
// form a tree under a window; they lay out their subviews, draw themselves (drawRect), take
// touches (hit testing, the responder chain) and animate their properties.
//
// Geometry lives in the layer: frame is the layer's frame, center its position, transform its
// (affine) transform. When the bounds' size changes, subviews are resized by their autoresizing
// masks and the view is marked for layout; the layout pass before each drawing calls
// layoutSubviews top down on every view marked.
//
// A view that overrides drawRect is drawn into its layer's picture at the screen's scale when it
// first shows and after each setNeedsDisplay(); a view that does not keeps no picture.
//
// Subclasses choose their layer by handing one to the constructor (the platform's layer class).
//
// Main thread only.

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/UIKit/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Context;
}

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

using gfx::Point;
using gfx::Rect;
using gfx::Size;

enum class ViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Autoresizing masks (combine with |).
enum ViewAutoresizing : unsigned {
    ViewAutoresizingNone = 0,
    ViewAutoresizingFlexibleLeftMargin = 1 << 0,
    ViewAutoresizingFlexibleWidth = 1 << 1,
    ViewAutoresizingFlexibleRightMargin = 1 << 2,
    ViewAutoresizingFlexibleTopMargin = 1 << 3,
    ViewAutoresizingFlexibleHeight = 1 << 4,
    ViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

// Options of block animations and transitions (combine with |).
enum ViewAnimationOptions : unsigned {
    ViewAnimationOptionLayoutSubviews = 1 << 0,
    ViewAnimationOptionAllowUserInteraction = 1 << 1,
    ViewAnimationOptionBeginFromCurrentState = 1 << 2,
    ViewAnimationOptionRepeat = 1 << 3,
    ViewAnimationOptionAutoreverse = 1 << 4,
    ViewAnimationOptionOverrideInheritedDuration = 1 << 5,
    ViewAnimationOptionOverrideInheritedCurve = 1 << 6,
    ViewAnimationOptionAllowAnimatedContent = 1 << 7,
    ViewAnimationOptionShowHideTransitionViews = 1 << 8,
    ViewAnimationOptionCurveEaseInOut = 0 << 16,
    ViewAnimationOptionCurveEaseIn = 1 << 16,
    ViewAnimationOptionCurveEaseOut = 2 << 16,
    ViewAnimationOptionCurveLinear = 3 << 16,
    ViewAnimationOptionTransitionNone = 0 << 20,
    ViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
    ViewAnimationOptionTransitionFlipFromRight = 2 << 20,
    ViewAnimationOptionTransitionCurlUp = 3 << 20,
    ViewAnimationOptionTransitionCurlDown = 4 << 20,
    ViewAnimationOptionTransitionCrossDissolve = 5 << 20,
    ViewAnimationOptionTransitionFlipFromTop = 6 << 20,
    ViewAnimationOptionTransitionFlipFromBottom = 7 << 20,
};

enum class ViewAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };
enum class ViewAnimationTransition {
    None = 0,
    FlipFromLeft = 1,
    FlipFromRight = 2,
    CurlUp = 3,
    CurlDown = 4
};

class View : public Responder, public gfx::LayerDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<View>;

    explicit View(Rect frame = {}, std::shared_ptr<gfx::Layer> layer = nullptr);
    ~View() override;

    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }

    // Geometry.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center);
    gfx::AffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const gfx::AffineTransform& transform);

    // Look.
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    bool isOpaque() const { return layer_->isOpaque(); }
    void setOpaque(bool opaque) { layer_->setOpaque(opaque); }
    const std::optional<gfx::Color>& backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(std::optional<gfx::Color> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(ViewContentMode mode);
    double contentScaleFactor() const { return layer_->contentsScale(); }
    void setContentScaleFactor(double scale);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view when it has the tag, else the first match depth first through the subviews.
    Ptr viewWithTag(int tag);

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // The tree.
    Ptr superview() const;
    const std::vector<Ptr>& subviews() const { return subviews_; }
    std::shared_ptr<Window> window() const;
    void addSubview(const Ptr& view);
    void insertSubviewAtIndex(const Ptr& view, std::size_t index);
    void insertSubviewAboveSubview(const Ptr& view, const Ptr& sibling);
    void insertSubviewBelowSubview(const Ptr& view, const Ptr& sibling);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    void bringSubviewToFront(const Ptr& view);
    void sendSubviewToBack(const Ptr& view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;

    // Layout.
    void setNeedsLayout() { layer_->setNeedsLayout(); }
    void layoutIfNeeded() { layer_->layoutIfNeeded(); }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing.
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    void setNeedsDisplayInRect(const Rect& rect);
    // A picture of the view's bounds as shown now (presentation values), at the screen's scale.
    gfx::Image::Ptr snapshot() const;

    // Hit testing and conversion between views (a null view means the window, or the root view
    // when there is no window). Transforms are taken into account.
    virtual Ptr hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    std::shared_ptr<Responder> nextResponder() const override;

    // A hook run on every change of superview, ahead of the view's own willMoveToSuperview (with
    // the new superview, null when the view is being removed; didMove false) and didMoveToSuperview
    // (with the current superview; didMove true). The superview is passed as a plain pointer: it may
    // be adding subviews in its constructor, before a shared_ptr owns it. The appearance proxy styles views
    // through it; there is one hook for the process, installed at start-up.
    using SuperviewHook = std::function<void(View& view, View* superview, bool didMove)>;
    static void setSuperviewHook(SuperviewHook hook);
    // Whether the appearance proxy has styled this view with its class's plain records.
    bool hasAppliedAppearance() const { return hasAppliedAppearance_; }
    void setHasAppliedAppearance(bool applied) { hasAppliedAppearance_ = applied; }

    // Gesture recognisers, in the order added; they see the touches that begin in this view or
    // inside it before the views do.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked before one of this view's recognisers begins; NO makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }

    // Whether an animation that does not allow user interaction is running on this view: such a
    // view (and everything in it) is skipped by hit testing until the animation stops.
    bool isAnimationBlockingInteraction() const;

    // Block animations: changes made inside `animations` to frame, bounds, center, transform,
    // alpha and background colour animate from their old (or, with begin-from-current-state,
    // their shown) values; the model values change at once. The completion runs once when every
    // animation of the block has stopped, with finished = whether they all ran to their end; at
    // once (on the next pass of the main run loop) when nothing animated.
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = {});
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = {});
    // Transitions: the view's old picture gives way to its new look (cross-dissolve, flips).
    static void transitionWithView(const Ptr& view, double duration, unsigned options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool finished)> completion = {});
    // Replaces `from` by `to` in from's superview as a transition of that superview.
    static void transitionFromView(const Ptr& from, const Ptr& to, double duration, unsigned options,
                                   std::function<void(bool finished)> completion = {});
    // Begin/commit sections: the parameters apply to the changes made before the commit; the
    // delegate's stop selector ("animationDidStop:finished:context:" or a shorter prefix) is
    // performed when they have stopped, its start selector when they start.
    static void beginAnimations(const std::string& animationID = {}, void* context = nullptr);
    static void commitAnimations();
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(ViewAnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool on);
    static void setAnimationBeginsFromCurrentState(bool on);
    static void setAnimationDelegate(const std::shared_ptr<fnd::Object>& delegate);
    static void setAnimationWillStartSelector(const std::string& selector);
    static void setAnimationDidStopSelector(const std::string& selector);
    // Called when the section's changes have stopped, with whether they all finished, right
    // before the delegate's stop selector: the typed form of the stop selector.
    static void setAnimationDidStopHandler(std::function<void(bool finished)> handler);
    static void setAnimationTransition(ViewAnimationTransition transition, const Ptr& view, bool cache);
    // Switches animation off (changes apply without animating) until switched on again.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);

protected:
    // Overridable behaviour.
    virtual void layoutSubviews() {}
    // Draws into the current context in the bounds' space; the base draws nothing.
    virtual void drawRect(gfx::Context& context, const Rect& rect);
    virtual void willMoveToSuperview(const Ptr& newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<Window>& newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const Ptr& subview) { (void)subview; }
    virtual void willRemoveSubview(const Ptr& subview) { (void)subview; }

    bool canTakeFirstResponderNow() const override;

    // gfx::LayerDelegate
    bool drawLayer(gfx::Layer& layer, gfx::Context& context) override;
    // False for a kind of view whose drawRect is the base's (found when one first drew).
    bool mayDrawLayer(const gfx::Layer& layer) const override;
    void layoutSublayersOfLayer(gfx::Layer& layer) override;

private:
    friend class ViewController;
    friend class Window;

    void insertSubviewRaw(const Ptr& view, std::size_t index);
    void detachFromSuperview();
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    static void notifyWillMoveToWindow(View& view, const std::shared_ptr<Window>& window);
    static void notifyDidMoveToWindow(View& view);
    const View* rootView() const;

    std::shared_ptr<gfx::Layer> layer_;
    View* superview_ = nullptr; // our superview holds us in subviews_
    std::vector<Ptr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::weak_ptr<ViewController> viewController_; // set when this is a controller's view
    ViewContentMode contentMode_ = ViewContentMode::ScaleToFill;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    unsigned autoresizingMask_ = ViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool baseDrawRectReached_ = false;
    bool hasAppliedAppearance_ = false;
};

} // namespace ui
