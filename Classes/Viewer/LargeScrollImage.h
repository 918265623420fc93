#pragma once
// The zoomable photo in the slide show's middle slot. The photo is laid out at its aspect-fit size
// and zooms from 1× to 12×. Once a zoom ends past 1.75× the photo's file is decoded at high
// resolution (capped by device) on a shared serial queue, and a sharp crop of that decode covers
// the visible part of the photo after every zoom, drag and deceleration.
//
// Only one instance at a time holds or makes a decode: a fetch waits until no other instance
// holds one. An instance that fetches again gives back its own earlier decode first, so it never
// waits on itself. Decodes are stored on the main thread only; everything but the decode itself
// runs on the main thread.

#include "Classes/Viewer/ZoomScrollView.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fnd {
class DispatchQueue;
}

class LargeScrollImage;

// Every operation is optional.
class LargeScrollImageDelegate {
public:
    virtual ~LargeScrollImageDelegate() = default;
    virtual void imageViewWillUpdate(LargeScrollImage& view) { (void)view; }
    virtual void imageViewDidUpdate(LargeScrollImage& view) { (void)view; }
    virtual void imageViewWillUpdateDetailed(LargeScrollImage& view) { (void)view; }
    virtual void imageViewDidUpdateDetailed(LargeScrollImage& view) { (void)view; }
    virtual void imageViewWillZoom(LargeScrollImage& view) { (void)view; }
    virtual void imageViewDidZoom(LargeScrollImage& view) { (void)view; }
    virtual void imageViewDidEndZooming(LargeScrollImage& view, double scale) {
        (void)view;
        (void)scale;
    }
    virtual void imageViewDidScroll(LargeScrollImage& view) { (void)view; }
    virtual void imageViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void imageViewTouchesMoved(const ui::TouchSet& touches, const ui::Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void imageViewTouchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
        (void)touches;
        (void)event;
    }
};

class LargeScrollImage : public ZoomScrollView {
    FND_OBJECT()
public:
    static constexpr double kMaximumZoom = 12.0;
    // Zooms at or below this scale show the displayed picture alone.
    static constexpr double kDetailScale = 1.75;
    static constexpr const char* kQueueLabel = "com.brellix.tamblor.largeScrollImageQueue";

    static std::shared_ptr<LargeScrollImage> make(ui::Rect frame = {});
    explicit LargeScrollImage(ui::Rect frame = {});
    ~LargeScrollImage() override;

    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    // Frame changes lay the photo out again.
    void setFrame(const ui::Rect& frame);
    bool zoomDisabled() const { return zoomDisabled_; }
    void setZoomDisabled(bool disabled);
    // Starts a high-resolution decode of the file (the path is not kept).
    void setImagePath(const std::string& path);

    // The high-resolution decode, null until a fetch completes.
    const std::shared_ptr<const gfx::Bitmap>& CGImage() const { return rawImage_; }
    ui::Size imageSize() const;
    double scale() const { return scale_; }
    const ui::View::Ptr& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ImageView>& detailedImageView() const { return detailedImageView_; }
    ui::Rect imageRect() const { return imageRect_; }
    bool smallImage() const { return smallImage_; }
    bool fetchedHiRes() const { return fetchedHiRes_; }

    std::shared_ptr<LargeScrollImageDelegate> imageViewDelegate() const { return imageViewDelegate_.lock(); }
    void setImageViewDelegate(std::weak_ptr<LargeScrollImageDelegate> d) { imageViewDelegate_ = std::move(d); }

    void zoomOutAnimated(bool animated) override;
    void updateImageView();
    void updateFrame();
    void updateDetailedImageView();
    ui::Size getImageAspectSize(const gfx::Image::Ptr& image) const;
    ui::Rect getFrame(const gfx::Image::Ptr& image) const;
    void finishedScaleLargeImage();

    // The instances that hold or are making a high-resolution decode (any thread).
    static int currentInstances();
    // The longest side, in pixels, that a high-resolution decode may have on this device.
    static int largestPixelSize();

    ui::View::Ptr viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    void sharedInit();
    void scrolled();
    // A zoom leaves the photo at the content's origin: a photo smaller than the view in a
    // direction goes back to the middle of it in that direction.
    void centreContent();
    // The insets that let the photo, placed in the middle of the view at 1x, be scrolled over
    // whole; none once zoomed in, where the photo lies at the content's origin and an inset would
    // only open a black band beside it (below it, over the toolbar, on the phone upright).
    gfx::EdgeInsets insetsForZoom() const;
    void fitInsetsToZoom();
    // Drops the decode this instance holds and gives its count back.
    void releaseDecode();
    void finishedFetch(std::uint64_t fetch, std::shared_ptr<const gfx::Bitmap> decode, bool small);

    std::shared_ptr<const gfx::Bitmap> rawImage_;
    ui::View::Ptr contentView_;
    gfx::Image::Ptr image_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> detailedImageView_;
    double scale_ = 1;
    ui::Rect imageRect_;
    bool smallImage_ = false;
    bool fetchedHiRes_ = false;
    std::weak_ptr<LargeScrollImageDelegate> imageViewDelegate_;
    bool zoomDisabled_ = false;
    // The latest fetch started; an older fetch that finishes later is dropped.
    std::uint64_t fetchSerial_ = 0;
    std::shared_ptr<fnd::DispatchQueue> queue_;
};
