#include "Classes/Browsing/MediaView.h"

#include "Classes/Info Slides/BackgroundView.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(MediaView, "MediaView", ui::View, c) {
    c.factory();
    c.setter("setDisableStatusBarView:", &MediaView::setDisableStatusBarView);
    c.setter("setHideHeaderOnScroll:", &MediaView::setHideHeaderOnScroll);
    c.setter("setDisableHeaderAlphaAdjust:", &MediaView::setDisableHeaderAlphaAdjust);
}

namespace {
constexpr double kStatusStripHeight = 20;
constexpr double kHideDuration = 0.3;
} // namespace

double MediaView::headerY(double h, bool hidden, double insetTop, double parentInsetTop, bool hideOnScroll,
                          double offsetY) {
    double y = hidden ? -h : insetTop;
    if (hideOnScroll) {
        // The header waits while the search bar above it scrolls away, then goes up with the content.
        const double threshold = -(insetTop + h - parentInsetTop);
        if (offsetY > threshold) y += threshold - offsetY;
    }
    return std::max(y, -2 * h);
}

double MediaView::headerAlpha(bool loading, bool empty, bool keepOnEmpty, bool hideOnScroll, bool noAlphaAdjust,
                              double h, double insetTop, double parentInsetTop, double offsetY) {
    if (loading) return 0;
    if (empty && !keepOnEmpty) return 0;
    if (!hideOnScroll || noAlphaAdjust) return 1;
    if (!(h > 0)) return 1; // a header without height has nothing to fade
    return std::min(1.0, std::max(0.0, (std::abs(offsetY) - (insetTop - parentInsetTop)) / h));
}

MediaView::MediaView(gfx::Rect frame) : ui::View(frame) {
    const bool pad = DeviceType::isiPadUI();
    hideHeaderOnScroll_ = !pad;
    disableHeaderAlphaAdjust_ = pad;
    setAutoresizesSubviews(true);
    if (!pad) {
        backgroundView_ = std::make_shared<BackgroundView>(bounds());
        backgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        addSubview(backgroundView_);
        statusBarBackgroundColorView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, bounds().width(), kStatusStripHeight));
        statusBarBackgroundColorView_->setBackgroundColor(gfx::Color::black());
        statusBarBackgroundColorView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        addSubview(statusBarBackgroundColorView_);
    }
}

MediaView::~MediaView() = default;

void MediaView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (statusBarBackgroundColorView_) {
        const bool strip = frame().y() == 0 && !disableStatusBarView_;
        statusBarBackgroundColorView_->setFrame(strip ? gfx::Rect(0, 0, b.width(), kStatusStripHeight) : gfx::Rect());
    }
    if (auto content = contentControllerView()) content->setFrame(b);
    layoutHeader(false);
    keepStatusStripInFront();
}

void MediaView::keepStatusStripInFront() {
    // The strip lies over the content and the header that scroll up under the translucent status
    // bar: in the bar's band they would show through unblended, while the navigation bar below
    // hides them.
    if (statusBarBackgroundColorView_ && statusBarBackgroundColorView_->superview().get() == this)
        bringSubviewToFront(statusBarBackgroundColorView_);
}

void MediaView::layoutHeader(bool scrolling) {
    if (ignoreHeaderLayout_ || !headerView_) return;
    if (!scrolling) headerView_->sizeToFit();
    const double h = headerView_->frame().height();
    const double y = headerY(h, headerHidden_, headerInsetTop_, parentInsetTop_, hideHeaderOnScroll_,
                             contentScrollOffset_.y);
    if (y != headerView_->frame().y() || !scrolling)
        headerView_->setFrame(gfx::Rect(0, y, bounds().width(), h));
    if (!scrolling) {
        bringSubviewToFront(headerView_);
        keepStatusStripInFront();
    }
}

void MediaView::contentScrollUpdated(fnd::Point offset) {
    contentScrollOffset_ = offset;
    if (hideHeaderOnScroll_ && !headerHidden_) layoutHeader(true);
    if (headerView_) updateHeaderAlpha();
}

void MediaView::updateHeaderAlpha() {
    const double h = headerView_ ? headerView_->frame().height() : 0;
    setHeaderAlpha(headerAlpha(isLoading_, isEmpty_, disableHideHeaderOnEmpty_, hideHeaderOnScroll_,
                               disableHeaderAlphaAdjust_, h, headerInsetTop_, parentInsetTop_,
                               contentScrollOffset_.y));
}

void MediaView::setHeaderAlpha(double alpha) {
    if (!headerView_) return;
    alpha = std::min(alpha, 1.0);
    if (headerView_->alpha() != alpha) headerView_->setAlpha(alpha);
}

void MediaView::setHeaderHidden(bool hidden, bool animated, bool shrink) {
    if (hidden == headerHidden_) return;
    if (shrink && headerView_) headerView_->setClipsToBounds(true);
    headerHidden_ = hidden;
    ::animateWithDuration(
        animated ? kHideDuration : 0,
        [this, hidden, shrink] {
            if (shrink && hidden) {
                ignoreHeaderLayout_ = true;
                if (headerView_) {
                    const gfx::Rect f = headerView_->frame();
                    headerView_->setFrame(gfx::Rect(f.x(), f.y(), f.width(), 0));
                }
            } else {
                layoutHeader(false);
            }
        },
        [this](bool) { ignoreHeaderLayout_ = false; }, true);
}

void MediaView::setIsLoading(bool loading) {
    isLoading_ = loading;
    showContent(!loading);
}

void MediaView::setIsEmpty(bool empty) {
    isEmpty_ = empty;
    showContent(!empty);
}

void MediaView::showContent(bool show) {
    if (auto content = contentControllerView()) content->setAlpha(show ? 1 : 0);
    updateHeaderAlpha();
}
