#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupView.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Screen.h"

#include <functional>

FND_DEFINE_CLASS(PhotoPasswordSetupView, "PhotoPasswordSetupView", ui::View, c) {}

PhotoPasswordSetupView::PhotoPasswordSetupView(ui::Rect frame, std::weak_ptr<ui::ViewController> delegate)
    : ui::View(frame), delegate_(std::move(delegate)) {
    setUserInteractionEnabled(true);
    imageView_ = PhotoPasswordImageView::make({});
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
    symbolsView_ = std::make_shared<PhotoPasswordSymbolsView>(ui::Rect{});
    symbolsView_->setUserInteractionEnabled(false);
    addSubview(symbolsView_);
    // Hidden where it would show, so the first showing fades it in without sliding.
    symbolsView_->setAlpha(0);
}

void PhotoPasswordSetupView::showSymbolsView(bool show, bool animated) {
    if (auto parent = symbolsView_->superview()) parent->bringSubviewToFront(symbolsView_);
    auto apply = [this, show] {
        const gfx::Size size = symbolContainerSize();
        const ui::Rect area = bounds();
        const double x = (area.width() - size.width) / 2;
        double y = area.height() - size.height - kSymbolsBottomMargin;
        // Hiding a shown strip slides it down out of sight as it fades.
        if (showingSymbolsView_ && !show) y = area.height();
        showingSymbolsView_ = show;
        symbolsView_->setAlpha(show ? symbolVisibleAlpha() : 0);
        symbolsView_->setFrame({x, y, size.width, size.height});
    };
    if (animated)
        ui::View::animateWithDuration(kShowDuration, apply);
    else
        apply();
}

ui::Rect PhotoPasswordSetupView::imageViewFrame() const {
    FND_ASSERT(false, "Implement in descendant");
    return {};
}

void PhotoPasswordSetupView::showImageView(bool show, bool animated) {
    insertSubviewBelowSubview(imageView_, symbolsView_);
    imageView_->setTransform(gfx::AffineTransform::identity());
    showingImageView_ = show;
    imageView_->setFrame(imageViewFrame());
    imageView_->setAlpha(show ? 1 : 0);
    if (animated && show) animateBounceInView(imageView_);
}

void PhotoPasswordSetupView::animateBounceInView(const ui::View::Ptr& view) {
    view->setAlpha(0);
    view->setTransform(gfx::AffineTransform::makeScale(0.6, 0.6));
    view->setHidden(false);
    std::weak_ptr<ui::View> weak = view;
    ui::View::animateWithDuration(
        0.2,
        [view] {
            view->setTransform(gfx::AffineTransform::makeScale(1.05, 1.05));
            view->setAlpha(0.8);
        },
        [weak](bool) {
            auto grown = weak.lock();
            if (!grown) return;
            ui::View::animateWithDuration(
                1.0 / 15,
                [grown] {
                    grown->setTransform(gfx::AffineTransform::makeScale(0.9, 0.9));
                    grown->setAlpha(0.9);
                },
                [weak](bool) {
                    auto shrunk = weak.lock();
                    if (!shrunk) return;
                    ui::View::animateWithDuration(2.0 / 15, [shrunk] {
                        shrunk->setTransform(gfx::AffineTransform::identity());
                        shrunk->setAlpha(1);
                    });
                });
        });
}

void PhotoPasswordSetupView::reapplyShowStates() {
    showConfirmButtons(showingConfirmButtons_, false);
    showImageView(showingImageView_, false);
    showSymbolsView(showingSymbolsView_, false);
}

void PhotoPasswordSetupView::layoutSubviews() {
    ui::View::layoutSubviews();
}

void PhotoPasswordSetupView::prepareForRendering() {
    std::function<void(const ui::View&)> visit = [&](const ui::View& view) {
        view.layer()->layoutIfNeeded();
        view.layer()->displayIfNeeded();
        for (const auto& subview : view.subviews()) visit(*subview);
    };
    visit(*imageView_);
    visit(*symbolsView_);
}

gfx::Image::Ptr PhotoPasswordSetupView::photoPasswordImage() {
    double scale = 1.0;
    if (auto screen = ui::Screen::mainScreen(); screen && screen->scale() > 0) scale = screen->scale();
    auto context = gfx::Context::makeImage(imageSize(), false, scale);
    if (!context) return nullptr;
    imageView_->layer()->renderInContext(*context);
    symbolsView_->layer()->renderInContext(*context);
    return context->makeImage();
}

void PhotoPasswordSetupView::showConfirmButtons(bool, bool) { FND_ASSERT(false, "Implement in descendant"); }
void PhotoPasswordSetupView::updateText(const std::string&, bool) { FND_ASSERT(false, "Implement in descendant"); }
gfx::Size PhotoPasswordSetupView::imageSize() const {
    FND_ASSERT(false, "Implement in descendant");
    return {};
}
gfx::Size PhotoPasswordSetupView::symbolContainerSize() const {
    FND_ASSERT(false, "Implement in descendant");
    return {};
}
double PhotoPasswordSetupView::symbolVisibleAlpha() const {
    FND_ASSERT(false, "Implement in descendant");
    return 0;
}
void PhotoPasswordSetupView::setAdjustStep() { FND_ASSERT(false, "Implement in descendant"); }
void PhotoPasswordSetupView::setVerifiedStep() { FND_ASSERT(false, "Implement in descendant"); }
