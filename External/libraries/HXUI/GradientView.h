#pragma once
// A view filled with a two-colour vertical gradient (a gradient layer under everything else),
// optionally with a gloss over its upper half, a one-point border and rounded corners. The colours
// take effect once both are set.

#include "Platform/Graphics/GradientLayer.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>

class GradientView : public ui::View {
    FND_OBJECT()
public:
    explicit GradientView(gfx::Rect frame = {});

    const std::optional<gfx::Color>& gradientStartColor() const { return gradientStartColor_; }
    void setGradientStartColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& gradientEndColor() const { return gradientEndColor_; }
    void setGradientEndColor(std::optional<gfx::Color> color);
    bool includeGloss() const { return includeGloss_; }
    void setIncludeGloss(bool on);
    // In the unit square, passed on to the gradient layer.
    gfx::Point startPoint() const { return startPoint_; }
    void setStartPoint(gfx::Point p);
    gfx::Point endPoint() const { return endPoint_; }
    void setEndPoint(gfx::Point p);

    // A one-point border of the colour, kept by the view's layer.
    std::optional<gfx::Color> borderColor() const { return layer()->borderColor(); }
    void setBorderColor(std::optional<gfx::Color> color);
    // Every request rounds the corners by 5 points and clips: the look has one radius.
    double cornerRadius() const { return layer()->cornerRadius(); }
    void setCornerRadius(double radius);

    // The frame, with both gradient layers placed again for the new size.
    void setFrame(const gfx::Rect& frame);

    const std::shared_ptr<gfx::GradientLayer>& gradientLayer() const { return gradientLayer_; }
    const std::shared_ptr<gfx::GradientLayer>& glossyLayer() const { return glossyLayer_; }

protected:
    void layoutSubviews() override;

private:
    void placeLayers();
    void applyColors();

    std::optional<gfx::Color> gradientStartColor_;
    std::optional<gfx::Color> gradientEndColor_;
    std::shared_ptr<gfx::GradientLayer> gradientLayer_;
    std::shared_ptr<gfx::GradientLayer> glossyLayer_;
    bool includeGloss_ = false;
    gfx::Point startPoint_{0.5, 0};
    gfx::Point endPoint_{0.5, 1};
};
