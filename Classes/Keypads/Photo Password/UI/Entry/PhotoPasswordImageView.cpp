#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordImageView.h"

#include "Platform/Graphics/AffineTransform.h"

FND_DEFINE_CLASS(PhotoPasswordImageView, "PhotoPasswordImageView", ui::View, c) {}

std::shared_ptr<PhotoPasswordImageView> PhotoPasswordImageView::make(ui::Rect frame) {
    auto view = std::make_shared<PhotoPasswordImageView>(frame);
    view->scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(view));
    return view;
}

PhotoPasswordImageView::PhotoPasswordImageView(ui::Rect frame) : ui::View(frame) {
    const ui::Rect area = bounds();
    scrollView_ = std::make_shared<ui::ScrollView>(area);
    scrollView_->setBackgroundColor(gfx::Color::black());
    scrollView_->setMinimumZoomScale(kMinimumZoom);
    scrollView_->setMaximumZoomScale(kMaximumZoom);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(scrollView_);

    contentImageView_ = std::make_shared<ui::ImageView>(area);
    contentImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    contentImageView_->setBackgroundColor(gfx::Color::whiteColor());
    contentImageView_->setClipsToBounds(true);
    scrollView_->addSubview(contentImageView_);
    scrollView_->setContentSize(area.size);

    overlayView_ = std::make_shared<ui::ImageView>(area);
    if (auto frameImage = gfx::Image::named("ipad-photo-password-image-overlay.png"))
        overlayView_->setImage(frameImage->stretchable(100, 100));
    overlayView_->setUserInteractionEnabled(false);
    addSubview(overlayView_);

    touchView_ = PhotoTouchView::make(area);
    touchView_->setAllowDrawingShapes(true);
    touchView_->setTraceTouches(true);

    // The mask rounds the picture's corners; stretched by the same caps as the frame so the
    // corners keep their shape on every size.
    maskView_ = std::make_shared<ui::ImageView>(area);
    if (auto mask = gfx::Image::named("ipad-photo-password-image-mask.png")) maskView_->setImage(mask->stretchable(100, 100));
    layer()->setMask(maskView_->layer());
}

void PhotoPasswordImageView::layoutSubviews() {
    const ui::Rect area = bounds();
    if (area.width() == 0) return;
    applyingStoredPosition_ = true;
    scrollView_->setFrame(area);
    scrollView_->setZoomScale(1.0);
    contentImageView_->setFrame(area);
    scrollView_->setContentSize(area.size);
    applyStoredPosition();
    overlayView_->setFrame(area);
    touchView_->setFrame(area);
    maskView_->setFrame(area);
    applyingStoredPosition_ = false;
}

void PhotoPasswordImageView::applyStoredPosition() {
    // Applying what was remembered is not the owner moving the picture: keep it as it is.
    const bool wasApplying = applyingStoredPosition_;
    applyingStoredPosition_ = true;
    scrollView_->setZoomScale(zoomScale_);
    scrollView_->setContentOffset(contentOffset_);
    applyingStoredPosition_ = wasApplying;
}

void PhotoPasswordImageView::setContentImage(gfx::Image::Ptr image, bool animated) {
    contentImageView_->setFrame(scrollView_->bounds());
    applyStoredPosition();
    if (!animated) {
        contentImageView_->setImage(std::move(image));
        return;
    }
    auto imageView = contentImageView_;
    ui::View::transitionWithView(scrollView_, 0.25, ui::ViewAnimationOptionTransitionCrossDissolve,
                                 [imageView, image] { imageView->setImage(image); });
}

void PhotoPasswordImageView::setGestureMode(bool on) {
    isGestureMode_ = on;
    if (on) {
        addSubview(touchView_);
        setNeedsLayout();
        layoutIfNeeded();
        touchView_->setUserInteractionEnabled(true);
        scrollView_->setUserInteractionEnabled(false);
    } else {
        touchView_->removeFromSuperview();
        scrollView_->setUserInteractionEnabled(true);
    }
}

double PhotoPasswordImageView::zoom() const { return scrollView_->zoomScale(); }

fnd::Point PhotoPasswordImageView::contentOffset() const { return scrollView_->contentOffset(); }

void PhotoPasswordImageView::setZoom(float zoom) {
    zoomScale_ = zoom;
    applyingStoredPosition_ = true;
    scrollView_->setZoomScale(zoom);
    applyingStoredPosition_ = false;
}

void PhotoPasswordImageView::setContentOffset(fnd::Point offset) {
    contentOffset_ = offset;
    applyingStoredPosition_ = true;
    scrollView_->setContentOffset(offset);
    applyingStoredPosition_ = false;
}

void PhotoPasswordImageView::addShape(std::shared_ptr<GestureShape> shape, bool animated,
                                      std::optional<gfx::Color> color) {
    auto view = std::make_shared<PhotoPasswordShapeView>(bounds(), std::move(shape), color);
    addSubview(view);
    gestureShapeViews_.push_back(view);
    if (animated) {
        view->setAlpha(0);
        ui::View::animateWithDuration(kShapeFadeDuration, [view] { view->setAlpha(1); });
    }
}

void PhotoPasswordImageView::removeGestureShapesAnimated(bool) {
    for (const auto& view : gestureShapeViews_) view->removeFromSuperview();
    gestureShapeViews_.clear();
}

void PhotoPasswordImageView::shake() {
    if (!shaking_) restingTransform_ = transform();
    shaking_ = true;
    shakeOffset_ = 2;
    setTransform(restingTransform_.translated(shakeOffset_, 0));
    shakeLeg(0);
}

void PhotoPasswordImageView::setRestingTransform(const gfx::AffineTransform& transform) {
    restingTransform_ = transform;
    setTransform(shaking_ ? transform.translated(shakeOffset_, 0) : transform);
}

// Four back-and-forth swings between 2 left and 2 right of where the view rests.
void PhotoPasswordImageView::shakeLeg(int leg) {
    constexpr int kLegs = 8;
    std::weak_ptr<PhotoPasswordImageView> weak = sharedSelf<PhotoPasswordImageView>();
    if (leg == kLegs) {
        shaking_ = false;
        shakeOffset_ = 0;
        setTransform(restingTransform_);
        finishedScreenShake();
        return;
    }
    shakeOffset_ = leg % 2 == 0 ? -2 : 2;
    ui::View::animateWithDuration(
        kShakeLegDuration, 0, ui::ViewAnimationOptionCurveLinear,
        [weak] {
            if (auto view = weak.lock()) view->setTransform(view->restingTransform_.translated(view->shakeOffset_, 0));
        },
        [weak, leg](bool) {
            if (auto view = weak.lock()) view->shakeLeg(leg + 1);
        });
}

ui::View::Ptr PhotoPasswordImageView::viewForZoomingInScrollView(ui::ScrollView&) { return contentImageView_; }

void PhotoPasswordImageView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (isGestureMode_ || applyingStoredPosition_) return;
    contentOffset_ = scrollView.contentOffset();
}

void PhotoPasswordImageView::scrollViewDidEndZooming(ui::ScrollView&, const ui::View::Ptr&, double scale) {
    if (isGestureMode_ || applyingStoredPosition_) return;
    zoomScale_ = static_cast<float>(scale);
}
