#include "Classes/Sync/TBSyncEmptyHeaderView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>

FND_DEFINE_CLASS(TBSyncEmptyHeaderView, "TBSyncEmptyHeaderView", ui::View, c) { c.factory(); }

TBSyncEmptyHeaderView::TBSyncEmptyHeaderView(gfx::Rect frame) : ui::View(frame) {
    const bool pad = DeviceType::isiPadUI();
    backgroundImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named(pad ? kBackgroundImageLarge : kBackgroundImage));
    addSubview(backgroundImageView_);
    backgroundImageViewTop_ =
        std::make_shared<ui::ImageView>(gfx::Image::named(pad ? kBackgroundTopImageLarge : kBackgroundTopImage));
    addSubview(backgroundImageViewTop_);

    logoImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named(kLogoImage));
    logoImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    logoImageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(logoImageView_);

    setClipsToBounds(true);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
}

void TBSyncEmptyHeaderView::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    layoutBackground();
}

void TBSyncEmptyHeaderView::layoutBackground() {
    // The width the band shows at most: the pictures drift until their far edge meets it.
    const double visible = DeviceType::isiPadUI() ? 1024 : 320;
    const auto size = [](const std::shared_ptr<ui::ImageView>& view) {
        return view->image() ? view->image()->size() : gfx::Size{};
    };
    const gfx::Size lower = size(backgroundImageView_);
    const gfx::Size upper = size(backgroundImageViewTop_);
    const gfx::Point origin = backgroundImageView_->frame().origin;
    backgroundImageView_->setFrame({origin.x, origin.y, lower.width, lower.height});
    backgroundImageViewTop_->setFrame({-(upper.width - visible), 0, upper.width, upper.height});
    if (frame().height() <= 0) return;

    // Linear, there and back, a thousand times: the band never stops while it shows.
    const auto drift = [](double duration, const std::function<void()>& move) {
        ui::View::beginAnimations();
        ui::View::setAnimationDuration(duration);
        ui::View::setAnimationCurve(ui::ViewAnimationCurve::Linear);
        ui::View::setAnimationRepeatAutoreverses(true);
        ui::View::setAnimationRepeatCount(kPanRepeatCount);
        move();
        ui::View::commitAnimations();
    };
    auto lowerView = backgroundImageView_;
    auto upperView = backgroundImageViewTop_;
    drift(kLowerPanDuration, [lowerView, visible, lower] {
        auto f = lowerView->frame();
        lowerView->setFrame({visible - lower.width, f.y(), f.width(), f.height()});
    });
    drift(kUpperPanDuration, [upperView] {
        auto f = upperView->frame();
        upperView->setFrame({0, f.y(), f.width(), f.height()});
    });
}

void TBSyncEmptyHeaderView::layoutSubviews() {
    if (hideBackground_) {
        backgroundImageView_->setHidden(true);
        backgroundImageViewTop_->setHidden(true);
    }
    const gfx::Rect b = bounds();
    const gfx::Size logo = logoImageView_->image() ? logoImageView_->image()->size() : gfx::Size{};
    const double w = std::min(logo.width, b.width() * 0.75);
    const double h = std::min(logo.height, b.height() * 0.75);
    logoImageView_->setFrame({(b.width() - w) / 2, (b.height() - h) / 2, w, h});
    ui::View::layoutSubviews();
}
