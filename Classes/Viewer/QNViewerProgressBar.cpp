#include "Classes/Viewer/QNViewerProgressBar.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Graphics/BasicAnimation.h"

#include <algorithm>

FND_DEFINE_CLASS(QNViewerProgressBar, "QNViewerProgressBar", ui::View, c) {
    (void)c;
}

namespace {
constexpr const char* kProgressKey = "progress";
} // namespace

QNViewerProgressBar::QNViewerProgressBar(ui::Rect frame)
    : ui::View(frame, std::make_shared<VKProgressLayer>()) {
    progressLayer_ = std::static_pointer_cast<VKProgressLayer>(layer());
    setup();
}

QNViewerProgressBar::~QNViewerProgressBar() {
    stopAnimating();
}

void QNViewerProgressBar::setup() {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    setAlpha(0);
    setEnableShadow(false);
    const gfx::Color blue = colorWithHexString("3b7db6").value_or(gfx::Color(0.23, 0.49, 0.71));
    setStartGradientColor(blue);
    setEndGradientColor(blue);
    setStripesColor(gfx::Color(1, 1, 1, 0.12));
    setProgressColor(colorWithHexString("c3ddf2").value_or(gfx::Color(0.76, 0.87, 0.95)));
    progressLayer_->setProgress(0);
    titleLabelView_ = std::make_shared<ui::Label>(ui::Rect());
    titleLabelView_->setBackgroundColor(gfx::Color::clear());
    titleLabelView_->setFont(gfx::Font::boldSystemFont(11));
    titleLabelView_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabelView_->setTextColor(gfx::Color(1, 1, 1));
    addSubview(titleLabelView_);
}

void QNViewerProgressBar::setStartGradientColor(gfx::Color c) {
    progressLayer_->setStartGradientColor(c);
    setNeedsDisplay();
}

void QNViewerProgressBar::setEndGradientColor(gfx::Color c) {
    progressLayer_->setEndGradientColor(c);
    setNeedsDisplay();
}

void QNViewerProgressBar::setStripesColor(gfx::Color c) {
    progressLayer_->setStripesColor(c);
    setNeedsDisplay();
}

void QNViewerProgressBar::setProgressColor(gfx::Color c) {
    progressLayer_->setProgressColor(c);
    setNeedsDisplay();
}

void QNViewerProgressBar::setEnableShadow(bool on) {
    progressLayer_->setEnableShadow(on);
    setNeedsDisplay();
}

void QNViewerProgressBar::setProgress(double progress, bool indefinite, bool animated,
                                      const std::optional<std::string>& title) {
    // A new title alone is still a change: a download that starts at nothing under a bar that
    // already shows stripes must still say so.
    if (progress == progressLayer_->progress() && indefinite == indefinite_ &&
        title.value_or("") == titleLabelView_->text())
        return;
    if (indefinite) {
        // Stripes appear at once: there is no fraction to move from.
        if (!indefinite_) animated = false;
        indefinite_ = true;
        startAnimating();
    } else {
        indefinite_ = false;
        stopAnimating();
    }
    titleLabelView_->setText(title.value_or(""));
    progressLayer_->setShowLines(indefinite);
    const double limited = std::clamp(progress, 0.0, 1.0);
    if (animated) {
        auto animation = gfx::BasicAnimation::make(kProgressKey);
        animation->setFromValue(progressLayer_->progress());
        animation->setToValue(limited);
        animation->setDuration(kProgressAnimationDuration);
        progressLayer_->addAnimation(animation, kProgressKey);
    } else {
        progressLayer_->setNeedsDisplay();
    }
    progressLayer_->setProgress(limited);
    progressLayer_->setNeedsDisplay();
}

void QNViewerProgressBar::startAnimating() {
    if (animationTimer_) return;
    std::weak_ptr<QNViewerProgressBar> weak = weakSelf<QNViewerProgressBar>();
    animationTimer_ = fnd::Timer::scheduled(kStripesInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->setNeedsDisplay();
    });
}

void QNViewerProgressBar::stopAnimating() {
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
}

void QNViewerProgressBar::layoutSubviews() {
    titleLabelView_->setFrame(bounds());
}

ui::Size QNViewerProgressBar::sizeThatFits(ui::Size) const {
    return bounds().size;
}
