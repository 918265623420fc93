#pragma once
// Opens a modal screen out of a small thumbnail and closes it back into it: a picture of the
// thumbnail flies from its place to the view the screen names (its target view) while the first
// window's root controller presents the screen; closing flies a picture of the target view, as it
// is then, back to the thumbnail. The picture flies in a window of its own at status-bar level, so
// it stays above the presented screen.
//
// Style 1 (the default) first moves the picture to the window's centre, presents, then zooms it
// into place; any other style zooms straight while the screen is presented.
//
// The object keeps itself alive from showAnimated until its hide has ended, so callers may drop
// it early. showAnimated and hideAnimated are called once each, in that order; a second call, or
// a hide without a show, does nothing. The hide's completion runs once, after the thumbnail shows
// again. Main thread only.

#include "Classes/Browsing/ThumbnailModalTransitionViewControllerTarget.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <cstdint>
#include <functional>
#include <memory>

class ThumbnailModalTransitionViewController : public fnd::Object {
    FND_OBJECT()
public:
    static constexpr double kDirectDuration = 0.4;
    static constexpr double kCentralStepDuration = 0.5;
    static constexpr double kHideDuration = 0.35;

    // `target` must adopt ThumbnailModalTransitionViewControllerTarget.
    ThumbnailModalTransitionViewController(const std::shared_ptr<ui::ViewController>& target,
                                           const ui::View::Ptr& thumbnailView);
    ~ThumbnailModalTransitionViewController() override;

    // Always animates.
    void showAnimated(bool animated = true);
    void hideAnimated(bool animated = true, std::function<void()> completion = {});

    std::int32_t animationStyle() const { return animationStyle_; }
    void setAnimationStyle(std::int32_t style) { animationStyle_ = style; }
    const std::shared_ptr<ui::ViewController>& targetViewController() const { return targetViewController_; }
    void setTargetViewController(std::shared_ptr<ui::ViewController> target) { targetViewController_ = std::move(target); }
    const std::shared_ptr<ui::ImageView>& thumbnailView() const { return thumbnailView_; }
    void setThumbnailView(std::shared_ptr<ui::ImageView> view) { thumbnailView_ = std::move(view); }

    const std::shared_ptr<ui::Window>& transitionWindow() const { return transitionWindow_; }
    ui::View::Ptr targetView() const { return targetView_.lock(); }
    ui::View::Ptr originalView() const { return originalView_.lock(); }
    // Where the hide flies back to, in window coordinates.
    gfx::Rect originalFrame() const { return originalFrame_; }

private:
    void centralAnimation();
    void directAnimation();
    void didFinishShowing();
    void placeFlyingPicture(const gfx::Rect& rect);
    ThumbnailModalTransitionViewControllerTarget* target() const;
    // The target view's frame in the first window's coordinates.
    gfx::Rect targetFrameInWindow();
    static std::shared_ptr<ui::Window> firstWindow();
    static std::shared_ptr<ui::ViewController> presenter();

    std::shared_ptr<ui::Window> transitionWindow_;
    std::weak_ptr<ui::View> targetView_;
    std::weak_ptr<ui::View> originalView_;
    gfx::Rect originalFrame_;
    std::int32_t animationStyle_ = 1;
    std::shared_ptr<ui::ViewController> targetViewController_;
    std::shared_ptr<ui::ImageView> thumbnailView_;
    std::shared_ptr<ThumbnailModalTransitionViewController> self_;
    bool shown_ = false;
    bool hidden_ = false;
};
