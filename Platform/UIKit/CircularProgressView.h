#pragma once
// A progress ring: a circle of the track colour with the part done (progress, 0 to 1) drawn over it
// as an arc of the progress colour, starting at the top and running clockwise. The ring fills the
// smaller side of the bounds, centred; its thickness is a ratio of the radius.

#include "Platform/UIKit/View.h"

#include <optional>

namespace ui {

class CircularProgressView : public View {
    FND_OBJECT()
public:
    explicit CircularProgressView(Rect frame = {});

    double progress() const { return progress_; }
    // Clamped to 0..1.
    void setProgress(double progress);
    gfx::Color trackTintColor() const { return trackTint_; }
    void setTrackTintColor(gfx::Color color);
    gfx::Color progressTintColor() const { return progressTint_; }
    void setProgressTintColor(gfx::Color color);
    // Thickness as a share of the radius (0.25 by default).
    double thicknessRatio() const { return thicknessRatio_; }
    void setThicknessRatio(double ratio);

protected:
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    double progress_ = 0;
    gfx::Color trackTint_;
    gfx::Color progressTint_;
    double thicknessRatio_ = 0.25;
};

} // namespace ui
