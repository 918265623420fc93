#pragma once
// The strip of a photo scrubber: all thumbnails drawn into one cached picture, thumb by thumb on
// the serial queue "com.brellix.TBPhotoScrubber", with the current photo enlarged over it.
// Dragging along the strip picks photos by position.
//
// The cached strip and the identifier it belongs to are shared between the main thread and the
// queue under a lock; a job queued for an earlier identifier does nothing.

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

class TBPhotoScrubber;

class TBPhotoScrubberThumbs : public ui::View {
    FND_OBJECT()
public:
    TBPhotoScrubberThumbs(gfx::Rect frame, TBPhotoScrubber* parent);

    void reloadData();
    // A changed thumbnail: drawn again into the strip, or a full reload when the width changed.
    void updateThumbnailForIndex(std::size_t photoIndex);
    void updateThumbnailForIndex(std::size_t photoIndex, bool onlyApplyAtEnd);
    void updateSelectedImage();
    gfx::Rect rectForCurrentSelection() const;
    std::size_t photoIndexForThumbIndex(std::size_t thumbIndex) const;
    void createEmptyBackground();
    void updateSelectedPhotoIndexForTouch(gfx::Point point);

    gfx::Size thumbSize() const { return thumbSize_; }
    void setThumbSize(gfx::Size s) { thumbSize_ = s; }
    gfx::Size selectedThumbSize() const { return selectedThumbSize_; }
    void setSelectedThumbSize(gfx::Size s) { selectedThumbSize_ = s; }
    gfx::Color thumbFrameColor() const { return thumbFrameColor_; }
    void setThumbFrameColor(gfx::Color c) { thumbFrameColor_ = c; }
    float thumbFrameWidth() const { return thumbFrameWidth_; }
    void setThumbFrameWidth(float w) { thumbFrameWidth_ = w; }
    float dividerWidth() const { return dividerWidth_; }
    void setDividerWidth(float w) { dividerWidth_ = w; }
    gfx::Color dividerColor() const { return dividerColor_; }
    void setDividerColor(gfx::Color c) { dividerColor_ = c; }
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image::Ptr i) { backgroundImage_ = std::move(i); }
    std::string lastGeneratedIdentifier() const;
    gfx::Image::Ptr cachedScrubberImage() const;
    const gfx::Image::Ptr& emptyScrubberImage() const { return emptyScrubberImage_; }
    float thumbStartX() const { return thumbStartX_; }
    float thumbStartY() const { return thumbStartY_; }
    float totalThumbWidth() const { return totalThumbWidth_; }
    std::size_t photoCount() const { return photoCount_; }
    std::size_t displayedThumbs() const { return displayedThumbs_; }
    const std::shared_ptr<fnd::DispatchQueue>& dispatchQueue() const { return queue_; }
    const std::shared_ptr<ui::ImageView>& backgroundThumbsView() const { return backgroundThumbsView_; }
    const std::shared_ptr<ui::ImageView>& selectedThumbView() const { return selectedThumbView_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    // What a job needs, fixed when it is queued.
    struct Geometry {
        gfx::Size thumbSize;
        float startX = 0, startY = 0, dividerWidth = 0, frameWidth = 0;
        gfx::Color frameColor;
    };
    // Shared with the queue.
    struct Strip {
        std::mutex mutex;
        std::string identifier;
        gfx::Image::Ptr cached;
    };
    double thumbX(std::size_t i) const;
    static void drawThumb(gfx::Context& context, const Geometry& g, double x, const gfx::Image::Ptr& image);
    std::size_t maxThumbCount() const;

    TBPhotoScrubber* parent_;
    gfx::Size thumbSize_{15, 12};
    gfx::Size selectedThumbSize_{36, 27};
    gfx::Color thumbFrameColor_ = gfx::Color::whiteColor();
    float thumbFrameWidth_ = 1;
    float dividerWidth_ = 1;
    gfx::Color dividerColor_ = gfx::Color::white(2.0 / 3);
    gfx::Image::Ptr backgroundImage_;
    std::shared_ptr<Strip> strip_ = std::make_shared<Strip>();
    gfx::Image::Ptr emptyScrubberImage_;
    std::shared_ptr<ui::ImageView> backgroundThumbsView_;
    std::shared_ptr<ui::ImageView> selectedThumbView_;
    std::size_t photoCount_ = 0;
    std::size_t displayedThumbs_ = 0;
    float totalThumbWidth_ = 0;
    float thumbStartX_ = 0, thumbStartY_ = 0;
    std::shared_ptr<fnd::DispatchQueue> queue_;
    float lastRenderWidth_ = -1;
};
