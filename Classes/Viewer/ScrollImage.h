#pragma once
// A plain zoomable picture (1× to 5×): the slide show's middle slot until its first page is
// loaded. Main thread only.

#include "Classes/Viewer/ZoomScrollView.h"
#include "Platform/UIKit/ImageView.h"

class ScrollImage : public ZoomScrollView {
    FND_OBJECT()
public:
    static constexpr double kMaximumZoom = 5.0;

    static std::shared_ptr<ScrollImage> make(ui::Rect frame = {});
    explicit ScrollImage(ui::Rect frame = {});
    ~ScrollImage() override;

    gfx::Image::Ptr image() const { return imageView_->image(); }
    void setImage(gfx::Image::Ptr image);
    void setFrame(const ui::Rect& frame);
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    ui::Size getImageAspectSize() const;
    void updateFrame();

    ui::View::Ptr viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) override;

private:
    void setup();

    std::shared_ptr<ui::ImageView> imageView_;
    double scale_ = 1;
};
