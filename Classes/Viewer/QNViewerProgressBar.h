#pragma once
// The thin download bar of the vault viewer, drawn by its VKProgressLayer: a filled part for a
// known fraction, or moving stripes while none is known, with an optional centred title. The
// owner changes it only through setProgress(...) and shows it (it starts transparent).
//
// Main thread only; the stripes' timer runs on the main run loop.

#include "Classes/Viewer/VKProgressLayer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>
#include <string>

class QNViewerProgressBar : public ui::View {
    FND_OBJECT()
public:
    // Stripes redraw about 33 times a second.
    static constexpr double kStripesInterval = 0.03;
    // An animated change of the fraction lasts this long.
    static constexpr double kProgressAnimationDuration = 0.25;

    explicit QNViewerProgressBar(ui::Rect frame = {});
    ~QNViewerProgressBar() override;

    VKProgressLayer& currentLayer() const { return *progressLayer_; }
    double progress() const { return progressLayer_->progress(); }
    bool indefinite() const { return indefinite_; }
    const std::shared_ptr<ui::Label>& titleLabelView() const { return titleLabelView_; }
    const std::shared_ptr<fnd::Timer>& animationTimer() const { return animationTimer_; }

    void setStartGradientColor(gfx::Color c);
    void setEndGradientColor(gfx::Color c);
    void setStripesColor(gfx::Color c);
    void setProgressColor(gfx::Color c);
    void setEnableShadow(bool on);

    // The one way to change the bar. The fraction is kept within 0 and 1; a change to
    // indefinite from a known fraction is never animated.
    void setProgress(double progress, bool indefinite, bool animated, const std::optional<std::string>& title);
    void startAnimating();
    void stopAnimating();

    // The bar keeps the size its owner gives it.
    ui::Size sizeThatFits(ui::Size size) const override;

protected:
    void layoutSubviews() override;

private:
    void setup();

    std::shared_ptr<VKProgressLayer> progressLayer_;
    std::shared_ptr<fnd::Timer> animationTimer_;
    std::shared_ptr<ui::Label> titleLabelView_;
    bool indefinite_ = false;
};
