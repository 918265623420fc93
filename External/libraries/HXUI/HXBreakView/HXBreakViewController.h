#pragma once
// Opens a screen in place, the way a folder opens: a snapshot of the container is split at a
// point into two halves, one half slides away (up when the direction is 1, down otherwise) and the
// content view shows in the gap. The tapped row stays lit on the half that does not move, a
// notch in that half points at the tapped place, and a tap on either half slides everything back
// and removes it. The halves show cropped pieces of one snapshot as layer contents, so nothing is
// redrawn while they move. Every motion lasts 0.4 s.
//
// The controller keeps itself alive from opening until closing has finished, so callers need not
// hold it. Ask for closing once per opening.
//
// Main thread only.

#include "External/libraries/HXUI/HXBreakView/HXBreakViewSplitView.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/AnimationDelegate.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/MediaTimingFunction.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <optional>

class HXBreakViewContainerView;

class HXBreakViewController : public fnd::Object, public gfx::AnimationDelegate {
    FND_OBJECT()
public:
    // With the content view, the duration in seconds and the timing of the motion.
    using MotionBlock = std::function<void(const ui::View::Ptr& contentView, double duration,
                                           const gfx::MediaTimingFunction& timing)>;
    using CompletionBlock = std::function<void()>;

    static constexpr double kDuration = 0.4;
    static constexpr const char* kAnimationKey = "animationKey";

    static std::shared_ptr<HXBreakViewController> breakView();
    // Makes a controller and opens it.
    static std::shared_ptr<HXBreakViewController> openFolderWithContentView(
        const ui::View::Ptr& contentView, gfx::Point position, const ui::View::Ptr& containerView,
        MotionBlock openBlock, MotionBlock closeBlock, CompletionBlock completionBlock, int direction);

    HXBreakViewController() = default;
    ~HXBreakViewController() override;

    void openFolder(const ui::View::Ptr& contentView, gfx::Point position, const ui::View::Ptr& containerView,
                    MotionBlock openBlock, MotionBlock closeBlock, CompletionBlock completionBlock, int direction);
    // Opens with the values already set.
    void open();
    // Slides back and removes everything, as a tap on a half does.
    void close() { performClose(this); }
    void performClose(fnd::Object* sender);

    void animationDidStart(gfx::Animation& animation) override;
    void animationDidStop(gfx::Animation& animation, bool finished) override;

    std::shared_ptr<HXBreakViewSplitView> buttonForRect(gfx::Rect rect, const gfx::Image::Ptr& screen,
                                                        gfx::Point position, bool top, bool transparent,
                                                        bool openingUp);
    gfx::Image::Ptr filledNotchImageWithColor(gfx::Color color, gfx::Color backgroundColor) const;
    gfx::Image::Ptr filledNotchImageWithHighlightView() const;

    const ui::View::Ptr& contentView() const { return contentView_; }
    void setContentView(ui::View::Ptr view) { contentView_ = std::move(view); }
    const ui::View::Ptr& containerView() const { return containerView_; }
    void setContainerView(ui::View::Ptr view) { containerView_ = std::move(view); }
    const ui::View::Ptr& highlightView() const { return highlightView_; }
    void setHighlightView(ui::View::Ptr view) { highlightView_ = std::move(view); }
    gfx::Point position() const { return position_; }
    void setPosition(gfx::Point position) { position_ = position; }
    int direction() const { return direction_; }
    void setDirection(int direction) { direction_ = direction; }
    bool showsNotch() const { return showsNotch_; }
    void setShowsNotch(bool on) { showsNotch_ = on; }
    bool darkensBackground() const { return darkensBackground_; }
    void setDarkensBackground(bool on) { darkensBackground_ = on; }
    const std::optional<gfx::Color>& contentBackgroundColor() const { return contentBackgroundColor_; }
    void setContentBackgroundColor(std::optional<gfx::Color> color) { contentBackgroundColor_ = color; }
    const std::optional<gfx::Color>& filledNotchColor() const { return filledNotchColor_; }
    void setFilledNotchColor(std::optional<gfx::Color> color) { filledNotchColor_ = color; }
    bool transparentPane() const { return transparentPane_; }
    void setTransparentPane(bool on) { transparentPane_ = on; }
    bool fullViewHierachyForScreenShot() const { return fullViewHierachyForScreenShot_; }
    void setFullViewHierachyForScreenShot(bool on) { fullViewHierachyForScreenShot_ = on; }
    bool shadowsEnabled() const { return shadowsEnabled_; }
    void setShadowsEnabled(bool on) { shadowsEnabled_ = on; }
    bool shouldRasterizeContent() const { return shouldRasterizeContent_; }
    void setShouldRasterizeContent(bool on) { shouldRasterizeContent_ = on; }
    const MotionBlock& openBlock() const { return openBlock_; }
    void setOpenBlock(MotionBlock block) { openBlock_ = std::move(block); }
    const MotionBlock& closeBlock() const { return closeBlock_; }
    void setCloseBlock(MotionBlock block) { closeBlock_ = std::move(block); }
    const CompletionBlock& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(CompletionBlock block) { completionBlock_ = std::move(block); }
    const std::shared_ptr<HXBreakViewSplitView>& top() const { return top_; }
    const std::shared_ptr<HXBreakViewSplitView>& bottom() const { return bottom_; }
    gfx::Point folderPoint() const { return folderPoint_; }
    const std::shared_ptr<HXBreakViewContainerView>& contentViewContainer() const { return contentViewContainer_; }
    const std::shared_ptr<ui::ImageView>& filledNotchView() const { return filledNotchView_; }

    bool isOpen() const { return selfRetainer_ != nullptr; }

private:
    bool opensUp() const { return direction_ == 1; }
    const std::shared_ptr<HXBreakViewSplitView>& movingHalf() const { return opensUp() ? top_ : bottom_; }
    const std::shared_ptr<HXBreakViewSplitView>& stationaryHalf() const { return opensUp() ? bottom_ : top_; }
    void finishClosing();

    ui::View::Ptr contentView_;
    ui::View::Ptr containerView_;
    ui::View::Ptr highlightView_;
    gfx::Point position_;
    int direction_ = 0;
    bool showsNotch_ = false;
    bool darkensBackground_ = false;
    std::optional<gfx::Color> contentBackgroundColor_;
    std::optional<gfx::Color> filledNotchColor_;
    bool transparentPane_ = false;
    bool fullViewHierachyForScreenShot_ = false;
    bool shadowsEnabled_ = false;
    bool shouldRasterizeContent_ = false;
    MotionBlock openBlock_;
    MotionBlock closeBlock_;
    CompletionBlock completionBlock_;
    std::shared_ptr<HXBreakViewSplitView> top_;
    std::shared_ptr<HXBreakViewSplitView> bottom_;
    gfx::Point folderPoint_;
    std::shared_ptr<HXBreakViewContainerView> contentViewContainer_;

    ui::View::Ptr highlightSuperview_;
    gfx::Rect highlightFrame_;
    std::shared_ptr<ui::ImageView> filledNotchView_;
    float travel_ = 0;
    // Held from opening until closing has finished: the animations hold their delegate weakly.
    std::shared_ptr<HXBreakViewController> selfRetainer_;
    bool closing_ = false;
};
