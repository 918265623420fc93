#pragma once
// A filmstrip for choosing a time within a duration: a row of cells (pictures of their times,
// asked of the delegate) in a rounded well, a slider marking the current time and a bubble over it
// telling that time. Touching the strip jumps there; dragging the slider moves it without a jump;
// a finger held still for a second switches to fine scrubbing, where the strip spans a 120-second
// window around the current time and widens by 55 points; dragging above the strip slows the
// movement in proportion to the distance. It knows nothing of videos.
//
// A duration of 0 or less (not known) keeps the slider at the start: no cells are asked for and no
// time is reported.
//
// Main thread only, except that cell pictures may arrive on any thread: they are applied on the
// main thread, each to the cell of its index while the strip has that many cells.

#include "Classes/Import/HXBubble.h"
#include "Classes/Import/HXVideoFramePickerViewDelegate.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class HXVideoFramePickerView : public ui::View {
    FND_OBJECT()
public:
    // Seconds the finger rests before fine scrubbing, and the fine window's span.
    static constexpr double kHoldInterval = 1.0;
    static constexpr double kFineWindow = 120.0;
    // Points the strip widens by while fine scrubbing.
    static constexpr double kFineWidening = 55.0;

    explicit HXVideoFramePickerView(gfx::Rect frame = {});
    ~HXVideoFramePickerView() override;

    // Rebuilds the cells on the first frame, and on a new width while not fine scrubbing.
    void setFrame(const gfx::Rect& frame);
    void layoutSubviews() override;
    // The cells' window: (17, 6, w − 34, 28) with w the widened width while fine scrubbing.
    gfx::Rect contentFrame() const;
    // Places the slider and the bubble at the current time.
    void updatePosition();
    // Makes the cells again and asks the delegate for their pictures.
    void reloadFrames();
    void enterFineScrubbing();
    // A touch at p in the content view's coordinates.
    void processTouchPoint(gfx::Point p);
    void clearScrubbingTimerWithReset(bool reset);
    bool touchedSlider(const ui::Touch& touch) const;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    // A touch taken away (by a gesture or the system) ends the scrub as a lifted finger does.
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override {
        touchesEnded(touches, event);
    }

    bool zoomedScrubbing() const { return zoomedScrubbing_; }
    std::uint32_t frameWidth() const { return frameWidth_; }
    void setFrameWidth(std::uint32_t width) { frameWidth_ = width; }
    std::shared_ptr<HXVideoFramePickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXVideoFramePickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<HXBubble>& timeBubble() const { return timeBubble_; }
    // Only stored; the cells take it up at their next rebuild.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    double currentTime() const { return currentTime_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& frameViews() const { return frameViews_; }

    const ui::View::Ptr& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ImageView>& sliderView() const { return sliderView_; }
    const std::shared_ptr<ui::Label>& fineScrubbingLabel() const { return fineScrubbingLabel_; }
    double zoomedScrubbingStartTime() const { return zoomedScrubbingStartTime_; }
    float zoomedXAdjust() const { return zoomedXAdjust_; }
    gfx::Rect originalFrame() const { return originalFrame_; }
    gfx::Rect zoomedFrame() const { return zoomedFrame_; }
    // The times of the last cell request.
    const std::vector<float>& requestedTimes() const { return requestedTimes_; }

private:
    bool knowsDuration() const { return duration_ > 0; }
    std::shared_ptr<ui::ImageView> maskedWell(const char* image, const char* mask, bool stretch);
    void fadeCells(double alpha, std::function<void()> then);
    void setCellImage(int index, gfx::Image::Ptr image);

    std::weak_ptr<HXVideoFramePickerViewDelegate> delegate_;
    double duration_ = 0;
    double currentTime_ = 2.0;
    std::uint32_t frameWidth_ = 16;
    std::vector<std::shared_ptr<ui::ImageView>> frameViews_;
    ui::View::Ptr contentView_;
    std::shared_ptr<HXBubble> timeBubble_;
    std::shared_ptr<ui::ImageView> lowerLeftView_, lowerFillView_, lowerRightView_;
    std::shared_ptr<ui::ImageView> upperLeftView_, upperFillView_, upperRightView_;
    std::shared_ptr<ui::ImageView> sliderView_;
    std::shared_ptr<ui::Label> fineScrubbingLabel_;
    bool zoomedScrubbing_ = false;
    std::shared_ptr<fnd::Timer> zoomedScrubbingTimer_;
    double zoomedScrubbingStartTime_ = 0;
    float zoomedXAdjust_ = 0;
    gfx::Rect originalFrame_;
    gfx::Rect zoomedFrame_;
    bool firstLoad_ = true;
    bool preciseMove_ = false;
    float preciseTouchDiff_ = 0;
    float lastNormalX_ = 0;
    std::vector<float> requestedTimes_;
    // Counts rebuilds: a picture made for an earlier rebuild still lands on the cell of its index.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
