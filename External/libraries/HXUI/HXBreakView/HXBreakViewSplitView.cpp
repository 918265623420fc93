#include "External/libraries/HXUI/HXBreakView/HXBreakViewSplitView.h"

#include "Platform/Graphics/KeyframeAnimation.h"

FND_DEFINE_CLASS(HXBreakViewSplitView, "HXBreakViewSplitView", ui::Control, c) {
    c.factory();
}

HXBreakViewSplitView::HXBreakViewSplitView(gfx::Rect frame) : Control(frame) {
    createHighlightWithFrame(frame);
}

void HXBreakViewSplitView::createHighlightWithFrame(gfx::Rect frame) {
    highlight_ = gfx::ShapeLayer::make();
    highlight_->setFrame(gfx::Rect(0, 0, frame.width(), frame.height()));
    highlight_->setStrokeColor(highlightStrokeColor_.value_or(gfx::Color(1, 1, 1, 0.35)));
    highlight_->setFillColor(std::nullopt);
    layer()->addSublayer(highlight_);
}

void HXBreakViewSplitView::setShowsNotch(bool shows) {
    showsNotch_ = shows;
    if (shows && isStationary()) {
        auto mask = gfx::ShapeLayer::make();
        mask->setFillColor(gfx::Color::black());
        mask->setPath(maskPath());
        mask->setFrame(bounds());
        layer()->setMask(mask);
    }
    highlight_->setPath(highlightPath());
}

void HXBreakViewSplitView::setDarkensBackground(bool darkens) {
    darkensBackground_ = darkens;
    if (darkens) highlight_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
}

void HXBreakViewSplitView::setHighlightOpacity(float opacity, double duration) {
    auto fade = gfx::KeyframeAnimation::make("opacity");
    if (opacity != 0) {
        fade->setValues({0.0, 1.0, 1.0});
        fade->setKeyTimes({0, 0.3, 1});
    } else {
        fade->setValues({1.0, 1.0, 0.0});
        fade->setKeyTimes({0, 0.7, 1});
    }
    fade->setDuration(duration);
    fade->setFillMode(gfx::FillMode::Forwards);
    fade->setRemovedOnCompletion(false);
    highlight_->addAnimation(fade, kOpacityAnimationKey);
}

gfx::Path HXBreakViewSplitView::maskPath() const {
    const double w = bounds().width(), h = bounds().height(), px = position_.x;
    const double half = kNotchWidth / 2;
    gfx::Path path;
    path.moveTo({0, 0});
    if (showsNotch_ && openingUp_ && !top_) {
        path.lineTo({px - half, 0});
        path.lineTo({px, kNotchDepth});
        path.lineTo({px + half, 0});
    }
    path.lineTo({w, 0});
    path.lineTo({w, h});
    if (showsNotch_ && !openingUp_ && top_) {
        path.lineTo({px + half, h});
        path.lineTo({px, h - kNotchDepth});
        path.lineTo({px - half, h});
    }
    path.lineTo({0, h});
    path.close();
    return path;
}

gfx::Path HXBreakViewSplitView::highlightPath() const {
    const double w = bounds().width(), h = bounds().height(), px = position_.x;
    const double half = kNotchWidth / 2;
    // Half a point inside the edge, so the one-point line falls on whole pixels.
    const double y = top_ ? h - 0.5 : 0.5;
    gfx::Path path;
    path.moveTo({0, y});
    if (showsNotch_ && openingUp_ && !top_) {
        path.lineTo({px - half, 0.5});
        path.lineTo({px, kNotchDepth + 0.5});
        path.lineTo({px + half, 0.5});
    } else if (showsNotch_ && !openingUp_ && top_) {
        path.lineTo({px - half, h - 0.5});
        path.lineTo({px, h - kNotchDepth - 0.5});
        path.lineTo({px + half, h - 0.5});
    }
    path.lineTo({w, y});
    path.close();
    return path;
}
