#pragma once
// The framed picture of a photo password. In adjust mode the owner zooms (1 to 2) and moves the
// picture, and the view remembers zoom and offset; in gesture mode a touch view lies on top, the
// picture is frozen and the recognised shapes are shown over it. The picture's unzoomed size is
// always the view's size, and the remembered zoom and offset are applied again after every
// layout, so a password framed on one screen size lines up on another.
//
// Main thread only. Make it with make(), which wires the scroll view back to it.

#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordShapeView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchView.h"
#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/ScrollView.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>
#include <vector>

class PhotoPasswordImageView : public ui::View, public ui::ScrollViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 2.0;
    static constexpr double kShapeFadeDuration = 0.25;
    static constexpr double kShakeLegDuration = 0.07;

    static std::shared_ptr<PhotoPasswordImageView> make(ui::Rect frame);
    explicit PhotoPasswordImageView(ui::Rect frame = {});

    const std::shared_ptr<PhotoTouchView>& touchView() const { return touchView_; }
    bool isGestureMode() const { return isGestureMode_; }
    void setGestureMode(bool on);
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& contentImageView() const { return contentImageView_; }
    const std::shared_ptr<ui::ImageView>& overlayView() const { return overlayView_; }
    const std::shared_ptr<ui::ImageView>& maskView() const { return maskView_; }
    const std::vector<std::shared_ptr<PhotoPasswordShapeView>>& gestureShapeViews() const { return gestureShapeViews_; }

    void setContentImage(gfx::Image::Ptr image, bool animated = false);
    // The scroll view's current zoom and offset.
    double zoom() const;
    fnd::Point contentOffset() const;
    // Remembered and applied at once.
    void setZoom(float zoom);
    void setContentOffset(fnd::Point offset);

    void addShape(std::shared_ptr<GestureShape> shape, bool animated, std::optional<gfx::Color> color);
    void removeGestureShapesAnimated(bool animated);
    // A short sideways shake after a wrong password; finishedScreenShake() when it ends.
    void shake();
    // The transform the picture rests at (its owner's layout sets it). A shake swings around it,
    // so a layout in the middle of a shake moves the swing instead of stopping it.
    void setRestingTransform(const gfx::AffineTransform& transform);

    // Scroll view delegate.
    ui::View::Ptr viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) override;

protected:
    void layoutSubviews() override;
    virtual void finishedScreenShake() {}

private:
    void applyStoredPosition();
    void shakeLeg(int leg);

    std::shared_ptr<PhotoTouchView> touchView_;
    bool isGestureMode_ = false;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> contentImageView_;
    std::shared_ptr<ui::ImageView> overlayView_;
    std::shared_ptr<ui::ImageView> maskView_;
    std::vector<std::shared_ptr<PhotoPasswordShapeView>> gestureShapeViews_;
    fnd::Point contentOffset_;
    float zoomScale_ = 1.0f;
    bool applyingStoredPosition_ = false;
    gfx::AffineTransform restingTransform_;
    bool shaking_ = false;
    double shakeOffset_ = 0;
};
