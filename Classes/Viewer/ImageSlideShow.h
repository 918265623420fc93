#pragma once
// The viewer's paging view: a horizontally paging scroll view holding three slots, the page
// before the current one, the current page (the only one that zooms) and the page after. Moving
// by one page hands the slots on instead of reloading them; any other move reloads all three.
// Pictures come from the controller, now or later (setImage); page changes, scrolling, touches
// and taps go back to it. The file bar along the top shows the current item's name and the
// playlist buttons.
//
// Pages are 20 points apart: the scroll view is 20 points wider than the slide show. Main thread
// only.

#include "Classes/Viewer/ImageSlideShowFileBarView.h"
#include "Classes/Viewer/LargeScrollImage.h"
#include "Classes/Viewer/SSUIScrollView.h"
#include "Classes/Viewer/ScrollImage.h"
#include "Platform/Foundation/Date.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ImageView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

inline constexpr const char* kUIResizeStartNotification = "kUIResizeStart";
inline constexpr const char* kUIResizeEndNotification = "kUIResizeEnd";

// Told of every page change.
class ImageSlideShowDelegate {
public:
    virtual ~ImageSlideShowDelegate() = default;
    virtual void slideShowDidChangeImage() {}
};

// The slide show's data source and the receiver of its events. The last three are optional.
class ImageSlideShowController {
public:
    virtual ~ImageSlideShowController() = default;
    virtual int numberOfImages() = 0;
    // The picture of a page, or null when it is not ready (it then comes later via setImage).
    virtual gfx::Image::Ptr slideShowImageForIndex(int index) = 0;
    virtual void slideShowFocusedPicture(int index) = 0;
    virtual void slideShowTouched(const ui::TouchSet& touches, const ui::Event* event) = 0;
    virtual void slideShowSingleTap() = 0;
    virtual void slideShowDoubleTap() = 0;
    virtual void viewLayoutSubviews() = 0;
    virtual std::optional<std::string> slideShowHiResImagePathForIndex(int index) = 0;
    virtual void slideShowIsScrolling() {}
    virtual void slideShowFinishedScrolling() {}
    virtual void slideShowTwoFingerDoubleTap() {}
    // Whether slides are playing: a touch that stops them is not also a tap.
    virtual bool slideShowRunning() const { return false; }
};

class ImageSlideShow : public ui::View,
                       public ui::ScrollViewDelegate,
                       public SSUIScrollViewParent,
                       public ZoomScrollViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kPageGap = 20;
    static constexpr double kTapDelay = 0.25;
    static constexpr double kTapMovement = 20;
    static constexpr double kTapDuration = 0.5;

    static std::shared_ptr<ImageSlideShow> make(ui::Rect frame = {});
    explicit ImageSlideShow(ui::Rect frame = {});
    ~ImageSlideShow() override;

    std::shared_ptr<ImageSlideShowDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageSlideShowDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ImageSlideShowController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<ImageSlideShowController> c) { controller_ = std::move(c); }
    const std::shared_ptr<SSUIScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ImageSlideShowFileBarView>& fileBarView() const { return fileBarView_; }
    const std::shared_ptr<ui::ImageView>& iOne() const { return iOne_; }
    // The current slot: the placeholder until the first reload, then a page of its own per focus.
    std::shared_ptr<ZoomScrollView> iTwo() const;
    const std::shared_ptr<LargeScrollImage>& currentImageView() const { return iTwo_; }
    // Takes the current page out of the slide show (null) or gives one back; the caller places
    // it (the photo modal flies the current page while a pinch closes the viewer).
    void setITwo(std::shared_ptr<LargeScrollImage> page) { iTwo_ = std::move(page); }
    const std::shared_ptr<ui::ImageView>& iThree() const { return iThree_; }
    // The spinner over the page of iOne, iTwo or iThree (0, 1, 2).
    const std::shared_ptr<ui::ActivityIndicatorView>& waitingIndicator(int slot) const { return spinners_.at(slot); }

    int startIndex() const { return startIndex_; }
    void setStartIndex(int index) { startIndex_ = index; }
    int numberOfImagesShown() const { return numberOfImages_; }
    bool isScrolling() const { return isScrolling_; }
    bool ignoreScrollChange() const { return ignoreScrollChange_; }
    void setIgnoreScrollChange(bool on) { ignoreScrollChange_ = on; }
    ui::Point firstTouch() const { return firstTouch_; }
    std::optional<fnd::Date> touchDate() const { return touchDate_; }
    bool zoomDisabled() const;
    void setZoomDisabled(bool disabled);

    void reloadData();
    // Resizes and lays the pages out again; setFrameWithNoRefresh only applies the frame.
    void setFrame(const ui::Rect& frame);
    void setFrameWithNoRefresh(const ui::Rect& frame) { ui::View::setFrame(frame); }

    int currentIndex() const { return focus_; }
    bool atStartImage() const { return focus_ == 0; }
    bool atEndImage() const { return focus_ + 1 == numberOfImages_; }
    void nextImage(bool animated);
    void previousImage(bool animated);
    void scrollToImage(int index, bool animated);
    void changeFocusedImageIdx(int index, bool fullUpdate = false);
    // Delivers a picture that arrived late; true when a slot holds that page.
    bool setImage(gfx::Image::Ptr image, int index);
    void refreshImageFrames();
    // Lends the current slot out (to carry its picture somewhere else for a while); the view has no
    // current slot until it is given back. A slot given back after the focus moved on is dropped.
    std::shared_ptr<LargeScrollImage> takeCurrentSlot();
    void restoreCurrentSlot(const std::shared_ptr<LargeScrollImage>& slot);
    gfx::Image::Ptr getCurrentImage() const;
    void resetZoom();
    bool isZooming() const;

    // The frame of page `index` in the scroll view.
    ui::Rect pageFrame(int index) const;
    // Places a slot at page `index`, hidden outside the list.
    void updateFrame(const ui::View::Ptr& view, int index);

    // Scroll view.
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void scrollViewTouchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

    // Current slot.
    void zoomScrollViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void zoomScrollViewTouchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void zoomScrollViewDidZoom(double scale) override;
    void zoomScrollViewExitToLeft() override;
    void zoomScrollViewExitToRight() override;
    std::optional<std::string> scrollImageViewHiResImagePath(LargeScrollImage& view) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    void setUp();
    void makeCurrentSlot();
    void updateImageFrame(const std::shared_ptr<ui::ImageView>& slot, int index);
    void updateCurrentImageFrame(int index);
    void placeCurrentSlot(int index);
    void hideEmptySlots();
    void placeSpinners();
    void resetCurrentZoomState();
    double pageWidth() const;
    void startTapTimer();
    void cancelTapTimer();
    void singleTap();
    // Tells the controller of a touch, noting whether it stopped a running show; and, when the
    // touch ends, whether it may count as a tap.
    void tellTouched(const ui::TouchSet& touches, const ui::Event* event);
    bool endedTouchMayTap();

    std::weak_ptr<ImageSlideShowDelegate> delegate_;
    std::weak_ptr<ImageSlideShowController> controller_;
    std::shared_ptr<SSUIScrollView> scrollView_;
    int numberOfImages_ = 0;
    int focus_ = -10;
    int startIndex_ = 0;
    std::shared_ptr<ui::ImageView> iOne_;
    std::shared_ptr<ScrollImage> placeholder_;
    std::shared_ptr<LargeScrollImage> iTwo_;
    std::shared_ptr<ui::ImageView> iThree_;
    std::array<std::shared_ptr<ui::ActivityIndicatorView>, 3> spinners_;
    std::array<int, 3> currentIndexes_{-11, -10, -9};
    double defaultZoom_ = 1.0;
    bool isScrolling_ = false;
    bool ignoreScrollChange_ = false;
    ui::Point firstTouch_;
    std::optional<fnd::Date> touchDate_;
    // The touch under way stopped a running slide show.
    bool touchStoppedShow_ = false;
    std::shared_ptr<ImageSlideShowFileBarView> fileBarView_;
    bool beforeiOS5_ = false;
    int lentSlotFocus_ = -10;
};
