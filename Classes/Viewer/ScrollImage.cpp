#include "Classes/Viewer/ScrollImage.h"

#include "Platform/Foundation/ClassRegistry.h"

#include <algorithm>

FND_DEFINE_CLASS(ScrollImage, "ScrollImage", ZoomScrollView, c) { (void)c; }

std::shared_ptr<ScrollImage> ScrollImage::make(ui::Rect frame) {
    auto view = std::make_shared<ScrollImage>(frame);
    view->becomeOwnDelegate();
    return view;
}

ScrollImage::ScrollImage(ui::Rect frame) : ZoomScrollView(frame) {
    setup();
}

ScrollImage::~ScrollImage() = default;

void ScrollImage::setup() {
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    setBackgroundColor(gfx::Color());
    setScrollEnabled(true);
    setMinimumZoomScale(1.0);
    setMaximumZoomScale(kMaximumZoom);
    setBouncesZoom(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    addSubview(imageView_);
}

void ScrollImage::setImage(gfx::Image::Ptr image) {
    imageView_->setImage(std::move(image));
    updateFrame();
}

void ScrollImage::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    updateFrame();
}

ui::Size ScrollImage::getImageAspectSize() const {
    auto picture = image();
    if (!picture) return {};
    double w = picture->pixelWidth(), h = picture->pixelHeight();
    if (w <= 0 || h <= 0) return {};
    ui::Size f = frame().size;
    return {std::min(f.width, f.height * w / h), std::min(f.height, f.width * h / w)};
}

void ScrollImage::updateFrame() {
    ui::Size aspect = getImageAspectSize();
    if (aspect.width <= 0 || aspect.height <= 0) return;
    ui::Size f = frame().size;
    imageView_->setFrame(ui::Rect(f.width * 0.5 - aspect.width * 0.5, f.height * 0.5 - aspect.height * 0.5,
                                  aspect.width, aspect.height));
}

ui::View::Ptr ScrollImage::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    (void)scrollView;
    return imageView_;
}

void ScrollImage::scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) {
    scale_ = scale;
    ZoomScrollView::scrollViewDidEndZooming(scrollView, view, scale);
}
