#include "Classes/Import/ImportStatusToolbarView.h"

#include <cmath>

FND_DEFINE_CLASS(ImportStatusToolbarView, "ImportStatusToolbarView", ui::View, c) {}

namespace {

constexpr double kImportStatusToolbarAnimationDuration = 0.2;

// The smallest whole-point rectangle holding `r`.
gfx::Rect importStatusToolbarIntegral(const gfx::Rect& r) {
    const double x = std::floor(r.origin.x), y = std::floor(r.origin.y);
    return {x, y, std::ceil(r.origin.x + r.size.width) - x, std::ceil(r.origin.y + r.size.height) - y};
}

} // namespace

void ImportStatusToolbarView::createViews() {
    if (!label_) {
        label_ = std::make_shared<ui::Label>(gfx::Rect{});
        label_->setBackgroundColor(gfx::Color::clear());
        label_->setTextColor(gfx::Color::whiteColor());
        label_->setFont(gfx::Font::boldSystemFont(14));
        label_->setTextAlignment(ui::TextAlignment::Center);
        addSubview(label_);
    }
    if (!progressBar_) {
        progressBar_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Bar);
        progressBar_->setTrackTintColor(gfx::Color::white(0.67));
        addSubview(progressBar_);
    }
    if (!activityIndicator_) {
        activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
        activityIndicator_->setHidesWhenStopped(true);
        addSubview(activityIndicator_);
    }
}

void ImportStatusToolbarView::show(bool show, bool animated) {
    if (show == isShowing_) return;
    isShowing_ = show;
    ui::View::animateWithDuration(animated ? kShowDuration : 0, [this, show] {
        for (ui::View* view : {static_cast<ui::View*>(label_.get()), static_cast<ui::View*>(progressBar_.get()),
                               static_cast<ui::View*>(activityIndicator_.get())})
            if (view) view->setAlpha(show ? 1 : 0);
    });
}

void ImportStatusToolbarView::setProgress(double progress, bool indeterminate, const std::string& text, bool animated) {
    if (!label_) createViews();
    progressBar_->setProgress(progress, animated && progress > progressBar_->progress());
    label_->setText(text);
    if (indeterminate) {
        if (progress > 0) activityIndicator_->startAnimating();
        else activityIndicator_->stopAnimating();
        showProgress_ = false;
    } else {
        showProgress_ = true;
    }
    setNeedsLayout();
    if (animated) ui::View::animateWithDuration(kImportStatusToolbarAnimationDuration, [this] { layoutIfNeeded(); });
    else layoutIfNeeded();
}

void ImportStatusToolbarView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!label_) return;
    const gfx::Size text = label_->sizeThatFits({1e6, 1e6});
    progressBar_->sizeToFit();
    const double barHeight = progressBar_->frame().height();
    double contentHeight = text.height + (showProgress_ ? barHeight + 2 : 0);
    double contentWidth = text.width;
    const bool spinning = activityIndicator_->isAnimating();
    if (spinning) {
        activityIndicator_->sizeToFit();
        contentWidth += activityIndicator_->frame().width();
    }
    double x = std::round((bounds().width() - contentWidth) / 2);
    const double y = (bounds().height() - contentHeight) / 2;
    if (spinning) {
        const gfx::Size spinner = activityIndicator_->frame().size;
        activityIndicator_->setFrame({x, y - 1, spinner.width, spinner.height});
        x += spinner.width;
    }
    label_->setFrame(importStatusToolbarIntegral({x, y, contentWidth, text.height}));
    if (showProgress_) {
        progressBar_->setFrame(importStatusToolbarIntegral({0, y + label_->frame().height() + 2, bounds().width(), barHeight}));
        progressBar_->setAlpha(1);
    } else {
        progressBar_->setAlpha(0);
    }
}
