#include "Classes/Viewer/VKProgressLayer.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"

#include <cmath>

FND_DEFINE_CLASS(VKProgressLayer, "VKProgressLayer", gfx::Layer, c) {
    (void)c;
}

VKProgressLayer::VKProgressLayer(const VKProgressLayer& other)
    : gfx::Layer(other), thePosition_(other.thePosition_), moveFactor_(other.moveFactor_),
      enableShadow_(other.enableShadow_), progressColor_(other.progressColor_), stripesColor_(other.stripesColor_),
      endGradientColor_(other.endGradientColor_), startGradientColor_(other.startGradientColor_),
      progress_(other.progress_) {}

void VKProgressLayer::setProgress(double progress) {
    progress_ = progress;
    changed();
}

std::pair<int, int> VKProgressLayer::stripeRange(gfx::Size size) {
    return {-1, int(std::floor(size.height + size.width / kStripeSpacing))};
}

void VKProgressLayer::drawInContext(gfx::Context& context) {
    const gfx::Rect b = bounds();
    const double w = b.width(), h = b.height();
    context.save();
    context.clipToRect(b);
    moveFactor_ = moveFactor_ > 14 ? 0 : moveFactor_ + 1;

    context.drawLinearGradient(gfx::Gradient::make({startGradientColor_, endGradientColor_}, {0, 1}),
                               {b.midX(), b.minY()}, {b.midX(), b.maxY()});

    if (showLines_) {
        const auto [first, end] = stripeRange(b.size);
        context.beginPath();
        for (int i = first; i < end; ++i) {
            const double at = kStripeSpacing * i + moveFactor_;
            context.moveTo(at, 0);
            context.lineTo(1, at);
        }
        context.setLineWidth(kStripeWidth);
        context.setLineCap(gfx::LineCap::Square);
        context.setStrokeColor(stripesColor_);
        context.strokePath();
    }

    if (enableShadow_) {
        setShadowColor(gfx::Color::black());
        setShadowOpacity(0.5);
        setShadowRadius(2);
        setShadowOffset({0, thePosition_ != 0 ? -1.0 : 1.0});
    }

    if (progress_ != 0) {
        context.beginPath();
        context.moveTo(0, h / 2);
        context.lineTo(progress_ * w, h / 2);
        context.setLineWidth(h);
        context.setLineCap(gfx::LineCap::Butt);
        context.setStrokeColor(progressColor_);
        context.strokePath();
    }
    context.restore();
}

bool VKProgressLayer::needsDisplayForKey(std::string_view key) const {
    return key == "progress" || gfx::Layer::needsDisplayForKey(key);
}

gfx::AnimationValue VKProgressLayer::valueForKeyPath(std::string_view keyPath) const {
    if (keyPath == "progress") return progress_;
    return gfx::Layer::valueForKeyPath(keyPath);
}

bool VKProgressLayer::setValueForKeyPath(std::string_view keyPath, const gfx::AnimationValue& value) {
    if (auto v = std::get_if<double>(&value); v && keyPath == "progress") return setProgress(*v), true;
    return gfx::Layer::setValueForKeyPath(keyPath, value);
}
