#include "Classes/Browsing/HistoryHeaderView.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"

#include <cmath>

FND_DEFINE_CLASS(HistoryHeaderView, "HistoryHeaderView", ui::View, c) {
    c.factory();
}

HistoryHeaderView::HistoryHeaderView(gfx::Rect frame) : View(frame) {
    setBackgroundColor(colorWithHexString("dedede"));
    backgroundView_ = std::make_shared<ui::ImageView>(browsing::themeImageNamed("history-bg.png"));
    addSubview(backgroundView_);
    auto foreground = browsing::themeImageNamed("history-fg.png");
    if (foreground)
        foreground = foreground->stretchable(int(std::lround(foreground->size().width / 2)), 1);
    foregroundView_ = std::make_shared<ui::ImageView>(foreground);
    addSubview(foregroundView_);
    clearButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clearButton_->setImage(browsing::themeImageNamed("history-delete.png"), ui::ControlStateNormal);
    clearButton_->sizeToFit();
    clearButton_->setAlpha(kClearButtonAlpha);
    addSubview(clearButton_);
    vignetteView_ = std::make_shared<ui::ImageView>(browsing::themeImageNamed("history-vignette.png"));
    vignetteView_->setHidden(false);
    addSubview(vignetteView_);
}

HistoryHeaderView::~HistoryHeaderView() = default;

gfx::Size HistoryHeaderView::sizeThatFits(gfx::Size size) const {
    return {size.width, DeviceType::isiPadUI() ? kPadHeight : kPhoneHeight};
}

void HistoryHeaderView::sizeToFit() {
    const gfx::Rect f = frame();
    setFrame({f.x(), f.y(), 320.0, sizeThatFits(f.size).height});
}

void HistoryHeaderView::layoutSubviews() {
    const gfx::Rect b = bounds();
    backgroundView_->setFrame(b);
    if (collectionView_) collectionView_->setFrame(b);
    foregroundView_->setFrame(b);
    vignetteView_->setFrame(b);
    const gfx::Size button = clearButton_->frame().size;
    clearButton_->setFrame(
        {b.width() - button.width - kClearButtonMargin, kClearButtonMargin, button.width, button.height});
    if (emptyView_) emptyView_->setFrame(b);
    bringSubviewToFront(clearButton_);
    bringSubviewToFront(vignetteView_);
}

void HistoryHeaderView::setEmpty(bool empty) {
    if (empty) {
        if (!emptyView_)
            emptyView_ = EmptyMessageView::emptyMessageWithTitle(std::nullopt, fnd::localized("EmptyHistoryMessage"),
                                                                 "empty-image-history", std::nullopt);
        emptyView_->setFrame(bounds());
        addSubview(emptyView_);
        showClearButton(false, false);
        vignetteView_->setHidden(true);
    } else {
        if (emptyView_) emptyView_->removeFromSuperview();
        showClearButton(true, false);
        vignetteView_->setHidden(false);
    }
}

void HistoryHeaderView::showClearButton(bool show, bool) {
    if (clearButtonHidden_ == !show) return;
    clearButtonHidden_ = !show;
    auto button = clearButton_;
    ui::View::animateWithDuration(kClearButtonAnimationDuration, [&] { button->setAlpha(show ? 1.0 : 0.0); });
}
