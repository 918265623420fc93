#include "Classes/Import/HXVideoFramePickerView.h"

#include "External/libraries/Core/TimeFormatter.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

FND_DEFINE_CLASS(HXVideoFramePickerView, "HXVideoFramePickerView", ui::View, c) {}

namespace {

gfx::Image::Ptr videoFramePickerThemeImage(const char* name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageNamed(name) : nullptr;
}

} // namespace

HXVideoFramePickerView::HXVideoFramePickerView(gfx::Rect frame) : ui::View(frame) {
    setClipsToBounds(false);
    setUserInteractionEnabled(true);
    lowerLeftView_ = maskedWell("hx-video-frame-picker-lower-left.png", "hx-video-frame-picker-mask-left.png", false);
    lowerFillView_ = maskedWell("hx-video-frame-picker-lower-fill.png", "hx-video-frame-picker-mask-fill.png", true);
    lowerRightView_ = maskedWell("hx-video-frame-picker-lower-right.png", "hx-video-frame-picker-mask-right.png", false);

    contentView_ = std::make_shared<ui::View>(frame);
    contentView_->layer()->setCornerRadius(3);
    contentView_->setClipsToBounds(true);
    addSubview(contentView_);

    auto fill = videoFramePickerThemeImage("hx-video-frame-picker-fill.png");
    upperFillView_ = std::make_shared<ui::ImageView>(fill ? fill->stretchable(1, 0) : nullptr);
    addSubview(upperFillView_);
    upperLeftView_ = std::make_shared<ui::ImageView>(videoFramePickerThemeImage("hx-video-frame-picker-left.png"));
    addSubview(upperLeftView_);
    upperRightView_ = std::make_shared<ui::ImageView>(videoFramePickerThemeImage("hx-video-frame-picker-right.png"));
    addSubview(upperRightView_);
    sliderView_ = std::make_shared<ui::ImageView>(videoFramePickerThemeImage("hx-video-frame-picker-slider.png"));
    sliderView_->setAlpha(0.9);
    addSubview(sliderView_);

    // Says what a resting finger has switched on, above the strip.
    fineScrubbingLabel_ = std::make_shared<ui::Label>();
    fineScrubbingLabel_->setText(fnd::localized("FastScrubbingThumbnailPicker"));
    fineScrubbingLabel_->setTextAlignment(gfx::TextAlignment::Center);
    fineScrubbingLabel_->setBackgroundColor(gfx::Color::clear());
    fineScrubbingLabel_->setFont(gfx::Font::systemFont(10));
    fineScrubbingLabel_->setTextColor(gfx::Color::whiteColor());
    fineScrubbingLabel_->setAdjustsFontSizeToFitWidth(true);
    fineScrubbingLabel_->setAlpha(0);
    addSubview(fineScrubbingLabel_);

    timeBubble_ = std::make_shared<HXBubble>(gfx::Rect{0, 0, 100, 50});
    timeBubble_->setAlpha(0);
    addSubview(timeBubble_);
}

HXVideoFramePickerView::~HXVideoFramePickerView() {
    if (zoomedScrubbingTimer_) zoomedScrubbingTimer_->invalidate();
    for (const auto& cell : frameViews_) {
        cell->removeFromSuperview();
        cell->setImage(nullptr);
    }
}

std::shared_ptr<ui::ImageView> HXVideoFramePickerView::maskedWell(const char* image, const char* mask, bool stretch) {
    auto picture = videoFramePickerThemeImage(image);
    auto maskPicture = videoFramePickerThemeImage(mask);
    if (stretch) {
        if (picture) picture = picture->stretchable(1, 0);
        if (maskPicture) maskPicture = maskPicture->stretchable(1, 0);
    }
    auto view = std::make_shared<ui::ImageView>(picture);
    auto maskLayer = gfx::Layer::make();
    maskLayer->setContents(maskPicture);
    const gfx::Size size = maskPicture ? maskPicture->size() : gfx::Size{};
    maskLayer->setFrame({0, 0, size.width, size.height});
    view->layer()->setMask(maskLayer);
    addSubview(view);
    return view;
}

gfx::Rect HXVideoFramePickerView::contentFrame() const {
    const double w = zoomedScrubbing_ ? zoomedFrame_.width() : bounds().width();
    return {17, 6, w - 34, 28};
}

void HXVideoFramePickerView::setFrame(const gfx::Rect& frame) {
    const double oldWidth = this->frame().width();
    ui::View::setFrame(frame);
    if (firstLoad_) {
        firstLoad_ = false;
    } else if (frame.width() == oldWidth || zoomedScrubbing_) {
        return;
    }
    originalFrame_ = frame;
    reloadFrames();
}

void HXVideoFramePickerView::layoutSubviews() {
    const double W = bounds().width(), H = bounds().height();
    for (std::size_t i = 0; i < frameViews_.size(); ++i)
        frameViews_[i]->setFrame({double(i) * frameWidth_, 1, double(frameWidth_), H - 2});
    lowerLeftView_->setFrame({16, 6, 4, 30});
    lowerFillView_->setFrame({20, 6, W - 40, 30});
    if (const auto& mask = lowerFillView_->layer()->mask()) mask->setFrame({0, 0, W - 40, 30});
    lowerRightView_->setFrame({W - 20, 6, 4, 30});
    contentView_->setFrame(contentFrame());
    upperLeftView_->setFrame({0, 0, 21, H});
    upperFillView_->setFrame({21, 0, W - 42, H});
    upperRightView_->setFrame({W - 21, 0, 21, H});
    fineScrubbingLabel_->setFrame({0, -20, W, 20});
    updatePosition();
}

void HXVideoFramePickerView::reloadFrames() {
    for (const auto& cell : frameViews_) {
        cell->removeFromSuperview();
        cell->setImage(nullptr);
    }
    frameViews_.clear();
    const double W = bounds().width();
    const std::size_t count = W > 0 && frameWidth_ > 0 ? std::size_t(std::ceil(W / frameWidth_)) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto cell = std::make_shared<ui::ImageView>();
        cell->setContentMode(ui::ViewContentMode::ScaleAspectFill);
        cell->setClipsToBounds(true);
        contentView_->addSubview(cell);
        frameViews_.push_back(cell);
    }
    layoutSubviews();

    // An unknown length gives no times to ask for.
    const double c = contentView_ ? contentView_->bounds().width() : W;
    requestedTimes_.clear();
    if (!knowsDuration() || c <= 0 || count == 0) return;
    for (const auto& cell : frameViews_) {
        const double f = (cell->frame().x() - zoomedXAdjust_) / c;
        const double time = zoomedScrubbing_ ? zoomedScrubbingStartTime_ + kFineWindow * f : duration_ * f;
        requestedTimes_.push_back(static_cast<float>(time));
    }
    auto d = delegate();
    if (!d) return;
    // Pictures are applied without holding up the thread that made them: that thread may be the
    // one a new request on the main thread waits for.
    std::weak_ptr<HXVideoFramePickerView> weak = sharedSelf<HXVideoFramePickerView>();
    d->imagesForframePicker(*this, requestedTimes_, [weak](int index, gfx::Image::Ptr image) {
        fnd::performOnMainThread([weak, index, image = std::move(image)]() mutable {
            if (auto strip = weak.lock()) strip->setCellImage(index, std::move(image));
        });
    });
}

void HXVideoFramePickerView::setCellImage(int index, gfx::Image::Ptr image) {
    if (index >= 0 && std::size_t(index) < frameViews_.size()) frameViews_[std::size_t(index)]->setImage(std::move(image));
}

void HXVideoFramePickerView::updatePosition() {
    double x;
    double shownTime = currentTime_;
    if (zoomedScrubbing_) {
        const gfx::Rect content = contentFrame();
        x = zoomedXAdjust_ + content.x() + (currentTime_ - zoomedScrubbingStartTime_) / kFineWindow * content.width();
    } else {
        const gfx::Rect content = contentView_->frame();
        const double fraction = knowsDuration() ? currentTime_ / duration_ : 0;
        if (!knowsDuration()) shownTime = 0;
        x = content.x() + fraction * content.width();
    }
    const double contentY = contentView_->frame().y();
    timeBubble_->setCenter({x, contentY - timeBubble_->bounds().height() / 2 - 2});
    timeBubble_->setText(TimeFormatter(shownTime).toString());
    sliderView_->setCenter({x, bounds().height() / 2});
}

bool HXVideoFramePickerView::touchedSlider(const ui::Touch& touch) const {
    const double x = touch.locationInView(sliderView_.get()).x;
    return x > -10 && x < sliderView_->bounds().width() + 10;
}

void HXVideoFramePickerView::processTouchPoint(gfx::Point p) {
    if (!knowsDuration()) return;
    float x = float(p.x) - zoomedXAdjust_;
    if (p.y < -10)
        x = lastNormalX_ + (x - lastNormalX_) * float(-10 / p.y);
    else
        lastNormalX_ = x;
    const double width = contentView_->bounds().width();
    if (width <= 0) return;
    const double f = x / width;
    if (f < 0 || f > 1) return;
    currentTime_ = zoomedScrubbing_ ? zoomedScrubbingStartTime_ + kFineWindow * f : duration_ * f;
    updatePosition();
    if (auto d = delegate()) d->framePicker(*this, currentTime_);
}

void HXVideoFramePickerView::clearScrubbingTimerWithReset(bool reset) {
    if (zoomedScrubbing_) return;
    if (zoomedScrubbingTimer_) zoomedScrubbingTimer_->invalidate();
    zoomedScrubbingTimer_.reset();
    if (!reset) return;
    std::weak_ptr<HXVideoFramePickerView> weak = sharedSelf<HXVideoFramePickerView>();
    zoomedScrubbingTimer_ = fnd::Timer::scheduled(kHoldInterval, false, [weak](fnd::Timer&) {
        if (auto strip = weak.lock()) strip->enterFineScrubbing();
    });
}

void HXVideoFramePickerView::fadeCells(double alpha, std::function<void()> then) {
    auto content = contentView_;
    ui::View::animateWithDuration(0.1, [&] { content->setAlpha(alpha); }, [then = std::move(then)](bool) {
        if (then) then();
    });
}

void HXVideoFramePickerView::enterFineScrubbing() {
    if (zoomedScrubbing_ || !knowsDuration()) return;
    zoomedScrubbing_ = true;
    zoomedScrubbingTimer_.reset();
    const double r = currentTime_ / duration_;
    zoomedScrubbingStartTime_ = currentTime_ - kFineWindow * r;
    zoomedXAdjust_ = float((0.5 - r) * kFineWidening);
    std::weak_ptr<HXVideoFramePickerView> weak = sharedSelf<HXVideoFramePickerView>();
    fadeCells(0, [weak] {
        auto strip = weak.lock();
        // The finger may have lifted while the cells faded.
        if (!strip || !strip->zoomedScrubbing_) return;
        gfx::Rect zoomed = strip->originalFrame_;
        zoomed.origin.x -= 27;
        zoomed.size.width += kFineWidening;
        strip->zoomedFrame_ = zoomed;
        ui::View::animateWithDuration(
            0.2, 0, ui::ViewAnimationOptionLayoutSubviews,
            [&] {
                strip->updatePosition();
                strip->setFrame(zoomed);
            },
            [weak](bool) {
                auto s = weak.lock();
                if (!s || !s->zoomedScrubbing_) return;
                s->reloadFrames();
                s->fadeCells(1, {});
            });
    });
}

void HXVideoFramePickerView::touchesBegan(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.empty()) return;
    const ui::Touch& touch = *touches.front();
    clearScrubbingTimerWithReset(true);
    preciseMove_ = touchedSlider(touch);
    const gfx::Point p = touch.locationInView(contentView_.get());
    if (preciseMove_) {
        const gfx::Point slider = convertPointToView(sliderView_->center(), contentView_.get());
        preciseTouchDiff_ = float(slider.x - p.x);
    } else {
        processTouchPoint(p);
    }
    auto bubble = timeBubble_;
    ui::View::animateWithDuration(0.2, [&] { bubble->setAlpha(1); });
}

void HXVideoFramePickerView::touchesMoved(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.empty()) return;
    clearScrubbingTimerWithReset(true);
    gfx::Point p = touches.front()->locationInView(contentView_.get());
    if (preciseMove_) p.x += preciseTouchDiff_;
    processTouchPoint(p);
}

void HXVideoFramePickerView::touchesEnded(const ui::TouchSet&, const ui::Event*) {
    clearScrubbingTimerWithReset(false);
    if (zoomedScrubbing_) {
        std::weak_ptr<HXVideoFramePickerView> weak = sharedSelf<HXVideoFramePickerView>();
        fadeCells(0, [weak] {
            auto strip = weak.lock();
            if (!strip) return;
            strip->zoomedScrubbing_ = false;
            strip->zoomedXAdjust_ = 0;
            const gfx::Rect original = strip->originalFrame_;
            ui::View::animateWithDuration(
                0.2, 0, ui::ViewAnimationOptionLayoutSubviews, [&] { strip->setFrame(original); },
                [weak](bool) {
                    auto s = weak.lock();
                    if (!s) return;
                    s->reloadFrames();
                    s->updatePosition();
                    s->fadeCells(1, {});
                });
        });
    }
    auto bubble = timeBubble_;
    ui::View::animateWithDuration(0.2, [&] { bubble->setAlpha(0); });
}
