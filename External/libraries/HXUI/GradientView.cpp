#include "External/libraries/HXUI/GradientView.h"

FND_DEFINE_CLASS(GradientView, "GradientView", ui::View, c) {
    c.factory();
    c.setter("setGradientStartColor:", [](GradientView& v, gfx::Color c) { v.setGradientStartColor(c); });
    c.setter("setGradientEndColor:", [](GradientView& v, gfx::Color c) { v.setGradientEndColor(c); });
    c.setter("setIncludeGloss:", &GradientView::setIncludeGloss);
    c.setter("setBorderColor:", [](GradientView& v, gfx::Color c) { v.setBorderColor(c); });
    c.setter("setCornerRadius:", &GradientView::setCornerRadius);
}

GradientView::GradientView(gfx::Rect frame)
    : View(frame), gradientLayer_(gfx::GradientLayer::make()), glossyLayer_(gfx::GradientLayer::make()) {
    gradientLayer_->setStartPoint(startPoint_);
    gradientLayer_->setEndPoint(endPoint_);
    layer()->insertSublayer(gradientLayer_, 0);
    layer()->addSublayer(glossyLayer_);
    placeLayers();
}

void GradientView::placeLayers() {
    const gfx::Size size = bounds().size;
    gradientLayer_->setBounds(gfx::Rect(0, 0, size.width, size.height));
    gradientLayer_->setPosition({size.width / 2, size.height / 2});
    glossyLayer_->setBounds(gfx::Rect(0, 0, size.width, size.height / 2));
    glossyLayer_->setPosition({size.width / 2, size.height / 4});
}

void GradientView::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    placeLayers();
}

void GradientView::layoutSubviews() {
    // A size change by autoresizing comes here rather than through setFrame.
    placeLayers();
}

void GradientView::setGradientStartColor(std::optional<gfx::Color> color) {
    gradientStartColor_ = std::move(color);
    applyColors();
}

void GradientView::setGradientEndColor(std::optional<gfx::Color> color) {
    gradientEndColor_ = std::move(color);
    applyColors();
}

void GradientView::setIncludeGloss(bool on) {
    includeGloss_ = on;
    applyColors();
}

void GradientView::setStartPoint(gfx::Point p) {
    startPoint_ = p;
    gradientLayer_->setStartPoint(p);
}

void GradientView::setEndPoint(gfx::Point p) {
    endPoint_ = p;
    gradientLayer_->setEndPoint(p);
}

void GradientView::setBorderColor(std::optional<gfx::Color> color) {
    layer()->setBorderColor(std::move(color));
    layer()->setBorderWidth(1);
}

void GradientView::setCornerRadius(double radius) {
    (void)radius;
    layer()->setCornerRadius(5);
    layer()->setMasksToBounds(true);
}

void GradientView::applyColors() {
    // Half a pair changes nothing: the layer keeps the colours it had.
    if (gradientStartColor_ && gradientEndColor_)
        gradientLayer_->setColors({*gradientStartColor_, *gradientEndColor_});
    if (includeGloss_)
        glossyLayer_->setColors({gfx::Color::white(1, 0.99), gfx::Color::white(1, 0.2)});
}
