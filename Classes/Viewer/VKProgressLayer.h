#pragma once
// Draws the viewer's download bar: a vertical gradient, moving diagonal stripes while no fraction
// is known, an optional shadow, and the filled part up to `progress`. The progress animates (it
// redraws for every frame while a "progress" animation runs). Every drawing moves the stripes one
// point on, so redrawing the layer on a timer makes them run.
//
// Main thread only.

#include "Platform/Graphics/Layer.h"

#include <utility>

class VKProgressLayer : public gfx::Layer {
    FND_OBJECT()
public:
    static constexpr double kStripeSpacing = 8;
    static constexpr double kStripeWidth = 3;

    VKProgressLayer() = default;

    long thePosition() const { return thePosition_; }
    void setThePosition(long position) { thePosition_ = position; }
    double moveFactor() const { return moveFactor_; }
    void setMoveFactor(double factor) { moveFactor_ = factor; }
    bool enableShadow() const { return enableShadow_; }
    void setEnableShadow(bool on) { enableShadow_ = on; }
    const gfx::Color& progressColor() const { return progressColor_; }
    void setProgressColor(gfx::Color c) { progressColor_ = c; }
    const gfx::Color& stripesColor() const { return stripesColor_; }
    void setStripesColor(gfx::Color c) { stripesColor_ = c; }
    bool showLines() const { return showLines_; }
    void setShowLines(bool on) { showLines_ = on; }
    const gfx::Color& endGradientColor() const { return endGradientColor_; }
    void setEndGradientColor(gfx::Color c) { endGradientColor_ = c; }
    const gfx::Color& startGradientColor() const { return startGradientColor_; }
    void setStartGradientColor(gfx::Color c) { startGradientColor_ = c; }
    double progress() const { return progress_; }
    void setProgress(double progress);

    // The stripe indexes drawn for bounds of this size: from -1 up to, not including, the second.
    static std::pair<int, int> stripeRange(gfx::Size size);

    void drawInContext(gfx::Context& context) override;
    bool needsDisplayForKey(std::string_view key) const override;
    gfx::AnimationValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const gfx::AnimationValue& value) override;

protected:
    // The animation machinery's copy: everything but the stripes switch.
    VKProgressLayer(const VKProgressLayer& other);
    Ptr makeCopy() const override { return Ptr(new VKProgressLayer(*this)); }

private:
    long thePosition_ = 0;
    double moveFactor_ = 0;
    bool enableShadow_ = false;
    gfx::Color progressColor_;
    gfx::Color stripesColor_;
    bool showLines_ = false;
    gfx::Color endGradientColor_;
    gfx::Color startGradientColor_;
    double progress_ = 0;
};
