#pragma once
// A spinning activity indicator: twelve spokes turning while animating. White-large is 37 points
// across, white and grey 20. With hidesWhenStopped (the default) it is hidden while stopped, so a
// new indicator shows nothing until started.

#include "Platform/UIKit/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
    FND_OBJECT()
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    // Resizes the view to the style's size about its centre.
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    const std::optional<gfx::Color>& color() const { return color_; }
    void setColor(std::optional<gfx::Color> color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;

    // Seconds per turn of the spokes.
    static constexpr double kTurnDuration = 1;

protected:
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    ActivityIndicatorViewStyle style_;
    std::optional<gfx::Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

} // namespace ui
