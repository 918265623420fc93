#pragma once
// One half of a break-open view: a piece of the screen's snapshot that reports taps (so a tap on
// either half closes), with a line lit along its split edge. The half that does not move can have
// a V notch 26 points wide and 12 deep cut into that edge, pointing at the tapped place, through
// which the revealed content shows.
//
// Main thread only.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/ShapeLayer.h"
#include "Platform/UIKit/Control.h"

#include <memory>
#include <optional>

class HXBreakViewSplitView : public ui::Control {
    FND_OBJECT()
public:
    static constexpr double kNotchWidth = 26;
    static constexpr double kNotchDepth = 12;
    static constexpr const char* kOpacityAnimationKey = "opacityAnimation";

    explicit HXBreakViewSplitView(gfx::Rect frame = {});

    void createHighlightWithFrame(gfx::Rect frame);
    // Builds the notch's mask (on the half that does not move) and the lit line's path from the
    // values set before.
    void setShowsNotch(bool shows);
    bool showsNotch() const { return showsNotch_; }
    void setDarkensBackground(bool darkens);
    bool darkensBackground() const { return darkensBackground_; }
    // Fades the lit line in (any non-zero opacity) or out (zero) over the duration.
    void setHighlightOpacity(float opacity, double duration);
    gfx::Path maskPath() const;
    gfx::Path highlightPath() const;

    gfx::Point position() const { return position_; }
    void setPosition(gfx::Point position) { position_ = position; }
    const std::shared_ptr<gfx::ShapeLayer>& highlight() const { return highlight_; }
    bool top() const { return top_; }
    void setTop(bool top) { top_ = top; }
    const std::optional<gfx::Color>& highlightStrokeColor() const { return highlightStrokeColor_; }
    void setHighlightStrokeColor(std::optional<gfx::Color> color) { highlightStrokeColor_ = color; }
    bool openingUp() const { return openingUp_; }
    void setOpeningUp(bool up) { openingUp_ = up; }
    // The half that stays: the lower one when opening upwards, the upper one when downwards.
    bool isStationary() const { return openingUp_ != top_; }

private:
    gfx::Point position_;
    std::shared_ptr<gfx::ShapeLayer> highlight_;
    bool top_ = false;
    std::optional<gfx::Color> highlightStrokeColor_;
    bool showsNotch_ = false;
    bool openingUp_ = false;
    bool darkensBackground_ = false;
};
