#include "Classes/Import/ImportStatusPanelView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/CustomProgressView.h"
#include "Platform/Foundation/Bundle.h"

#include <cmath>

FND_DEFINE_CLASS(ImportStatusPanelView, "ImportStatusPanelView", ui::View, c) {}

namespace {

constexpr double kLabelGray = 86.0 / 255.0;
// The platform's default animation length.
constexpr double kAnimationDuration = 0.2;

gfx::Image::Ptr stretchable(const char* name, int left, int top) {
    auto image = gfx::Image::named(name);
    return image ? image->stretchable(left, top) : nullptr;
}

std::shared_ptr<ui::Label> importStatusPanelMakeLabel(double fontSize) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{});
    label->setFont(gfx::Font::boldSystemFont(fontSize));
    label->setTextColor(gfx::Color{kLabelGray, kLabelGray, kLabelGray, 1});
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

void maybeAnimated(bool animated, const std::function<void()>& changes) {
    if (animated) ui::View::animateWithDuration(kAnimationDuration, changes);
    else changes();
}

} // namespace

ImportStatusPanelView::ImportStatusPanelView(gfx::Rect frame) : ui::View(frame) {
    backgroundImageView_ = std::make_shared<ui::ImageView>(frame);
    backgroundImageView_->setImage(stretchable("import-status-panel-bg.png", 1, 2));
    addSubview(backgroundImageView_);
    if (DeviceType::isiPadUI()) {
        activityIndicatorBackground_ = std::make_shared<ui::ImageView>(gfx::Rect{});
        activityIndicatorBackground_->setImage(gfx::Image::named("import-status-activity-well.png"));
        addSubview(activityIndicatorBackground_);
    }
    activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    addSubview(activityIndicator_);
    progressView_ = std::make_shared<CustomProgressView>(gfx::Rect{});
    progressView_->setCustomTrackImage(stretchable("import-status-progress-bg.png", 26, 9));
    progressView_->setCustomProgressImage(stretchable("import-status-progress-fg.png", 10, 9));
    progressView_->setProgress(0.5);
    addSubview(progressView_);
    progressShadowView_ = std::make_shared<ui::ImageView>(gfx::Rect{});
    progressShadowView_->setImage(stretchable("import-status-progress-shadow.png", 26, 9));
    addSubview(progressShadowView_);
    importLabel_ = importStatusPanelMakeLabel(18);
    importLabel_->setText(fnd::localized("Waiting for upload"));
    addSubview(importLabel_);
    statusLabel_ = importStatusPanelMakeLabel(13);
    addSubview(statusLabel_);
    setIsBusy(false, false);
    setIsImporting(false, false);
}

void ImportStatusPanelView::setIsImporting(bool importing, bool animated) {
    isImporting_ = importing;
    maybeAnimated(animated, [this, importing] {
        const double shown = importing ? 1 : 0;
        progressView_->setAlpha(shown);
        progressShadowView_->setAlpha(shown);
        statusLabel_->setAlpha(shown);
        importLabel_->setAlpha(1 - shown);
    });
}

void ImportStatusPanelView::setIsBusy(bool busy, bool animated) {
    maybeAnimated(animated, [this, busy] {
        activityIndicator_->setAlpha(busy ? 1 : 0);
        if (activityIndicatorBackground_) activityIndicatorBackground_->setAlpha(busy ? 1 : 0);
    });
    if (busy) activityIndicator_->startAnimating();
    else activityIndicator_->stopAnimating();
}

void ImportStatusPanelView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = frame().height() - 16;
    backgroundImageView_->setFrame({0, 0, w, frame().height()});
    const gfx::Rect bar{std::round(w / 2 - 0.75 * w / 2), std::round(h / 2 - 10.5), std::round(0.75 * w), 21};
    progressView_->setFrame(bar);
    progressShadowView_->setFrame(bar);
    statusLabel_->setFrame({0, (h - 20) / 2, w, 20});
    importLabel_->setFrame({0, 0, w, h});
    activityIndicator_->sizeToFit();
    const gfx::Size spinner = activityIndicator_->frame().size;
    activityIndicator_->setFrame(
        {26, std::round(h / 2 - spinner.height / 2 - 3), std::round(spinner.width), std::round(spinner.height)});
}
