#pragma once
// Drives a slide-show view over the pictures of a folder: answers its data requests through one
// loader per item, plays timed slide shows with transitions (on an external monitor when one is
// connected, the device following each slide), hides the bars after a pause, titles the screen
// with the picture number and count, and keeps the file bar's name current. The vault viewer
// (QNViewerViewController) derives from it and replaces its buttons, bars, data source and slide
// show start and stop.
//
// Main thread, except the background fetch of a monitor picture. Slide orders and random
// transitions draw from the process's random() (srandom() seeds it).

#include "Classes/Model/AutoLockManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Viewer/AsyncImage.h"
#include "Classes/Viewer/ImageSlideShow.h"
#include "Classes/Viewer/ImageTransitionView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"

#include <atomic>
#include <memory>
#include <vector>

inline constexpr const char* ImageSlideShowSlideshowStatusUpdated = AutoLockManager::ImageSlideShowSlideshowStatusUpdated;
inline constexpr const char* ImageSlideShowChangedIndexNotification = "ImageSlideShowChangedIndexNotification";

class ImageSlideShowViewController : public ui::ViewController,
                                     public ImageSlideShowController,
                                     public ImageSlideShowFileBarViewDelegate,
                                     public ImageTransitionViewDelegate,
                                     public AutoLockManager::SlideShowState {
    FND_OBJECT()
public:
    struct Options {
        bool shuffle = false;
        unsigned transitionType = 0; // 0 dissolve … 5 pan, 6 random; others dissolve
        unsigned transitionDuration = 0; // seconds per slide
        bool repeat = false;
    };
    static constexpr double kBarsHideAfter = 3.0;
    static constexpr double kFirstSlideAfter = 0.1;

    ImageSlideShowViewController();
    ~ImageSlideShowViewController() override;

    const std::shared_ptr<Folder>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<Folder> folder) { folder_ = std::move(folder); }
    int picIndex() const { return picIndex_; }
    void setPicIndex(int index) { picIndex_ = index; }
    const std::shared_ptr<ImageSlideShow>& slideShowView() const { return slideShowView_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    void setToolbar(std::shared_ptr<ui::Toolbar> toolbar) { toolbar_ = std::move(toolbar); }
    const std::shared_ptr<ui::NavigationBar>& navigationBar() const { return navigationBar_; }
    void setNavigationBar(std::shared_ptr<ui::NavigationBar> bar) { navigationBar_ = std::move(bar); }
    const Options& options() const { return options_; }
    void setOptions(const Options& options) { options_ = options; }
    bool startFullScreen() const { return startFullScreen_; }
    void setStartFullScreen(bool on) { startFullScreen_ = on; }
    bool startSlideShow() const { return startSlideShow_; }
    void setStartSlideShow(bool on) { startSlideShow_ = on; }
    bool slideShowRunning() const override { return slideShowRunning_; }
    const gfx::Image::Ptr& lastSlideShowImage() const { return lastSlideShowImage_; }
    void setLastSlideShowImage(gfx::Image::Ptr image) { lastSlideShowImage_ = std::move(image); }
    const std::vector<std::shared_ptr<AsyncImage>>& asyncImages() const { return asyncImages_; }
    const std::vector<int>& slideShowIndexes() const { return slideShowIndexes_; }
    int slideShowIndex() const { return slideShowIndex_; }
    const std::shared_ptr<ImageTransitionView>& lastTransition() const { return lastTransition_; }
    bool isTransitioning() const { return transitioning_; }
    const ui::View::Ptr& externalSlideShow() const { return externalSlideShow_; }
    bool isFullScreen() const { return fullScreen_; }

    // Slide show.
    virtual void actionStartSlideshow();
    virtual void actionStopSlideshow();
    virtual void slideShowNextSlide();
    virtual void resetSlideShowTimer();
    void cancelSlideShowTimer();
    void setupSlideshowIndexes();
    static void randomizeArray(std::vector<int>& order);
    void stopEvents();
    void transitionFinished() override;
    void refreshImageFromSlideshow();

    // Bars.
    virtual void resetFullScreenTimer();
    void cancelFullScreenTimer();
    virtual void slideShowFullScreen(bool animated);
    virtual void slideShowWindowed(bool animated, bool restartTimer);
    virtual void changedWindowState();
    // What the bars' animations call when they stop: changedWindowState, while the screen lives.
    std::function<void(bool)> changedWindowStateWhenStopped();
    bool slideShowWindowed() const { return !fullScreen_; }
    ui::View::Ptr supplementaryHeaderView() const;

    // The slide show's data source and events.
    int numberOfImages() override;
    gfx::Image::Ptr slideShowImageForIndex(int index) override;
    void slideShowFocusedPicture(int index) override;
    void slideShowTouched(const ui::TouchSet& touches, const ui::Event* event) override;
    void slideShowSingleTap() override;
    void slideShowDoubleTap() override {}
    void viewLayoutSubviews() override {}
    std::optional<std::string> slideShowHiResImagePathForIndex(int index) override;
    gfx::Image::Ptr slideShowTVImageForIndex(int index);
    void slideShowFileBarUpdatedPlaylistStates(ImageSlideShowFileBarView&) override {}

    virtual void updateNavTitle();
    virtual void updateFileBarInfo();
    virtual void updateButtonState();
    virtual void actionLeft();
    virtual void actionRight();
    virtual void actionTrash();
    int currentIndex() const;
    virtual void fetchExternalMonitorImage(int index);
    void registerImageLoadEvent();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

protected:
    // Where a subclass makes its bars and buttons.
    virtual void setupToolbar() {}
    std::shared_ptr<Picture> pictureAt(int index) const;
    void imageLoaded(const AsyncImage* loader);
    std::shared_ptr<ImageTransitionView> makeTransition(unsigned type, ui::Rect frame) const;
    // The slide show's loaders, one per item; a subclass makes its own.
    std::vector<std::shared_ptr<AsyncImage>>& mutableAsyncImages() { return asyncImages_; }

    std::shared_ptr<ui::BarButtonItem> left_, right_, play_, pause_, spacer_, trash_, send_;

private:
    // The automatic lock reads the show's state through the interface it knows.
    void postSlideshowStatus();
    void showOnMonitor(const gfx::Image::Ptr& image);

    std::shared_ptr<Folder> folder_;
    int picIndex_ = 0;
    std::shared_ptr<ImageSlideShow> slideShowView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::NavigationBar> navigationBar_;
    Options options_;
    ui::View::Ptr externalSlideShow_;
    bool fullScreen_ = false;
    bool changingWindowState_ = false;
    std::shared_ptr<fnd::Timer> fullScreenTimer_;
    std::shared_ptr<fnd::Timer> slideShowTimer_;
    std::vector<std::shared_ptr<AsyncImage>> asyncImages_;
    std::vector<int> slideShowIndexes_;
    int slideShowIndex_ = -1;
    std::shared_ptr<ImageTransitionView> lastTransition_;
    gfx::Image::Ptr lastSlideShowImage_;
    int lastSlideShowIndex_ = -1;
    bool needImageRefreshAfterSlideshow_ = false;
    bool transitioning_ = false;
    bool startFullScreen_ = false;
    bool startSlideShow_ = false;
    bool slideShowRunning_ = false;
    std::shared_ptr<std::atomic<bool>> doingExternalFetch_ = std::make_shared<std::atomic<bool>>(false);
};
