#pragma once
// The vault's viewer: pages through a folder's items (photos, and the pictures of videos, folders,
// download jobs and streamed items), zooms the current photo, hands videos to its delegate, runs
// the slide show, deletes and shares the current item, shows a thumbnail scrubber and a progress
// bar while the current item still downloads.
//
// Shown two ways: modal (inside the photo modal, which hands in its toolbar and navigation bar;
// it always counts as full screen) or embedded in the iPad preview pane with its own bars, from
// where it grows to the whole screen and shrinks back (QNViewerViewController+FullScreen.cpp).
// Pages show a cached full-size picture or the thumbnail at once; full-size pictures are made on
// the viewer's serial queue, cached under a cost limit and delivered on the main thread
// (QNViewerViewController+Pictures.cpp). The viewer never deletes files: it drops an item from
// its folder and tells the delegate.
//
// Main thread, except the picture queue.

#include "Classes/TBSync/TBSyncFileStore.h" // kFileStoreFileDownloadProgressUpdated
#include "Classes/Viewer/ImageSlideShowViewController.h"
#include "Classes/Viewer/LargeScrollImage.h"
#include "Classes/Viewer/QNViewerFullScreenViewController.h"
#include "Classes/Viewer/QNViewerProgressBar.h"
#include "Classes/Viewer/QNViewerViewControllerDelegate.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "Platform/Foundation/Cache.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr const char* kPictureDisplayedNotification = "kPictureDisplayedNotification";
inline constexpr const char* kViewerCloserNotification = "kViewerCloserNotification";
inline constexpr const char* kQNViewerDeletedLastItemNotification = "kQNViewerDeletedLastItemNotification";
inline constexpr const char* kQNViewerWillEnterFullScreenNotification = "kQNViewerWillEnterFullScreenNotification";
inline constexpr const char* kQNViewerWillLeaveFullScreenNotification = "kQNViewerWillLeaveFullScreenNotification";
inline constexpr const char* kQNViewerDidEnterFullScreenNotification = "kQNViewerDidEnterFullScreenNotification";
inline constexpr const char* kQNViewerDidLeaveFullScreenNotification = "kQNViewerDidLeaveFullScreenNotification";
inline constexpr const char* kQNViewerDidFinishFullScreenAnimationNotification =
    "kQNViewerDidFinishFullScreenAnimationNotification";
inline constexpr const char* kQNViewerWillToggleFullScreenNotification = "kQNViewerWillToggleFullScreenNotification";

class QNViewerViewController : public ImageSlideShowViewController,
                               public ImageSlideShowDelegate,
                               public TBPhotoScrubberDelegate,
                               public TBPhotoScrubberDataSource,
                               public LargeScrollImageDelegate {
    FND_OBJECT()
public:
    static constexpr const char* kCacheName = "QNViewerViewControllerCache";
    static constexpr const char* kQueueLabel = "com.brellix.QNViewer";
    static constexpr std::size_t kCacheBytesPerScale = 10485760;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kFileBarHeight = 36;
    static constexpr double kOverlayFadeDuration = 0.2;
    static constexpr double kHideBarsDuration = 0.5;
    static constexpr double kShowBarsDuration = 0.25;
    static constexpr double kFullScreenDuration = 0.4;
    static constexpr double kZoomToggleDelay = 0.1;
    static constexpr double kSlideShowAfterGrowth = 0.1;
    static constexpr double kUnpauseAfterScrolling = 0.1;
    static constexpr double kUnpauseAfterScrubbing = 0.4;
    static constexpr double kPinchGrowScale = 1.01;

    QNViewerViewController();
    ~QNViewerViewController() override;

    // --- Set-up and content -------------------------------------------------------------------
    std::shared_ptr<QNViewerViewControllerDelegate> qnViewerDelegate() const { return delegate_.lock(); }
    void setQNViewerDelegate(std::weak_ptr<QNViewerViewControllerDelegate> d) { delegate_ = std::move(d); }
    // A screen is presented over this controller or a container it lives in (the base container
    // presents the full-screen player for the photo modal): the viewer is covered, not gone.
    static bool coveredByPresented(const ui::ViewController& controller);
    bool isModalViewer() const { return isModalViewer_; }
    void setIsModalViewer(bool modal) { isModalViewer_ = modal; }
    bool isTransitioning() const { return isTransitioning_; }
    void setIsTransitioning(bool on) { isTransitioning_ = on; }
    bool disableHideControlsOnSlide() const { return disableHideControlsOnSlide_; }
    void setDisableHideControlsOnSlide(bool on) { disableHideControlsOnSlide_ = on; }
    const std::vector<std::shared_ptr<ui::BarButtonItem>>& additionalToolbarItemsCenter() const {
        return additionalToolbarItemsCenter_;
    }
    void setAdditionalToolbarItemsCenter(std::vector<std::shared_ptr<ui::BarButtonItem>> items) {
        additionalToolbarItemsCenter_ = std::move(items);
    }
    ui::View::Ptr movieView() const { return movieView_.lock(); }
    void setMovieView(const ui::View::Ptr& view) { movieView_ = view; }

    void prepareForContent();
    void reloadScrubber();
    void removeScrubber();
    std::shared_ptr<File> fileAtIndexSafe(int index) const;
    std::shared_ptr<File> currentFile() const;
    std::shared_ptr<File> prevFile() const;
    std::shared_ptr<File> nextFile() const;
    // The modal viewer always; the embedded one once grown.
    bool isFullScreen() const { return isModalViewer_ || isReallyFullScreen_; }
    bool isUIVisible() const { return !barsHidden_; }
    double headerItemsWidth();
    void hideToolbars();
    void showToolbars();
    void hideOverlays();
    void updateTVImage();

    // --- Buttons and actions --------------------------------------------------------------------
    void setupToolbar() override;
    void setToolbarItemsAnimated(bool animated);
    void setToolbarItems() { setToolbarItemsAnimated(false); }
    void setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items, bool animated = false) override;
    void updateButtonState() override;
    void actionStartSlideshow();
    void actionStopSlideshow();
    void slideShowNextSlide();
    void resetSlideShowTimer();
    void resetFullScreenTimer();
    void actionTrash() override;
    void actionDelete();
    void deleteFileAtIndex(int index, bool removeFromDisk = true);
    void actionSend(ui::BarButtonItem* button);
    void actionPlayVideo();
    void actionVideoTapped() { actionPlayVideo(); }
    void actionLeft() override;
    void actionRight() override;

    // --- Bars -------------------------------------------------------------------------------------
    void slideShowFullScreen(bool animated) override;
    void slideShowWindowed(bool animated, bool restartTimer) override;
    using ImageSlideShowViewController::slideShowWindowed;
    void changedWindowState() override;

    // --- Slide-show view, scrubber, zoom ----------------------------------------------------------
    void slideShowDidChangeImage() override;
    void slideShowIsScrolling() override;
    void slideShowSingleTap() override;
    void slideShowFinishedScrolling() override;
    void slideShowFocusedPicture(int index) override;
    gfx::Image::Ptr slideShowImageForIndex(int index) override;
    void viewLayoutSubviews() override;
    void resetImageZooming();
    void updateFileBarInfo() override;
    void slideShowFileBarUpdatedPlaylistStates(ImageSlideShowFileBarView& bar) override;

    std::size_t numberOfPhotosInScrubber(TBPhotoScrubber& scrubber) override;
    gfx::Image::Ptr photoScrubberImageForIndex(TBPhotoScrubber& scrubber, std::size_t index) override;
    void photoScrubberDidSelectIndex(TBPhotoScrubber& scrubber, std::size_t index) override;
    void photoScrubberTouchesEnded(TBPhotoScrubber& scrubber) override;
    void photoScrubberDidGenerate(TBPhotoScrubber&) override {}

    void imageViewDidZoom(LargeScrollImage& view) override;
    void imageViewDidEndZooming(LargeScrollImage& view, double scale) override;
    void gestureVideoPinch(ui::GestureRecognizer* pinch);

    // --- Pictures and download progress (QNViewerViewController+Pictures.cpp) --------------------
    void updateAnimatedImageForIndex(int index);
    void unpauseLoadingFullPreviews();
    void refreshMediaFile(const std::shared_ptr<File>& item);
    void imageProcessorDidProcessPreview(const std::shared_ptr<File>& item);
    void updateLoadingProgress();
    void layoutLoadingProgressBar();
    bool pauseLoadingFullPreview() const { return pauseLoadingFullPreview_; }
    fnd::Cache<gfx::Image::Ptr>& imageCache() const { return *imageCache_; }
    const std::shared_ptr<fnd::DispatchQueue>& backgroundQueue() const { return backgroundQueue_; }
    const std::shared_ptr<QNViewerProgressBar>& loadingProgressBar() const { return loadingProgressBar_; }
    // Preparations queued since the viewer was made (for tests and measurements).
    std::uint64_t preparationsQueued() const { return preparationsQueued_; }

    // --- Full-screen switch (QNViewerViewController+FullScreen.cpp) -------------------------------
    void setFullscreen(bool fullscreen, bool animated);
    void toggleFullScreen();
    void actionZoom();
    void actionClose();
    void fullScreenAnimation(bool fullscreen);
    void finishedFullScreenTransition();
    ui::Rect previewFrame() const { return previewFrame_; }
    void setPreviewFrame(ui::Rect frame) { previewFrame_ = frame; }
    ui::Rect fullScreenOriginFrame() const { return fullScreenOriginFrame_; }
    void setFullScreenOriginFrame(ui::Rect frame) { fullScreenOriginFrame_ = frame; }
    const std::shared_ptr<ui::ImageView>& animatingView() const { return animatingView_; }
    bool animateToolbars() const { return animateToolbars_; }
    void setAnimateToolbars(bool on) { animateToolbars_ = on; }
    bool isReallyFullScreen() const { return isReallyFullScreen_; }
    bool inFullScreenTransition() const { return inFullScreenTransition_; }
    bool slideShowPlaying() const { return slideShowPlaying_; }
    const std::shared_ptr<QNViewerFullScreenViewController>& fullScreenViewController() const {
        return fullScreenViewController_;
    }
    const ui::View::Ptr& backgroundView() const { return backgroundView_; }

    // --- Parts, for the owner and tests -----------------------------------------------------------
    const std::shared_ptr<TBPhotoScrubber>& photoScrubber() const { return photoScrubber_; }
    const std::shared_ptr<ui::BarButtonItem>& scrubberBarButtonItem() const { return scrubberBarButtonItem_; }
    const std::shared_ptr<ui::Button>& videoOverlayView() const { return videoOverlayView_; }
    const std::shared_ptr<ui::BarButtonItem>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ui::BarButtonItem>& zoomInButton() const { return zoomInButton_; }
    const std::shared_ptr<ui::BarButtonItem>& zoomOutButton() const { return zoomOutButton_; }
    const std::shared_ptr<ui::BarButtonItem>& playButton() const { return play_; }
    const std::shared_ptr<ui::BarButtonItem>& pauseButton() const { return pause_; }
    const std::shared_ptr<ui::BarButtonItem>& trashButton() const { return trash_; }
    const std::shared_ptr<ui::BarButtonItem>& sendButton() const { return send_; }
    const std::shared_ptr<ui::BarButtonItem>& leftButton() const { return left_; }
    const std::shared_ptr<ui::BarButtonItem>& rightButton() const { return right_; }

    // --- Lifecycle ----------------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    bool shouldAutorotate() const override { return true; }

private:
    void accountResignedActive();
    // The folder's entry for an item a notification names, else none.
    std::shared_ptr<File> sharedItem(const File* item) const;
    int itemCount() const;
    // The navigation item the modal viewer's buttons go in: the handed-in bar's, else its own.
    std::shared_ptr<ui::NavigationItem> barNavigationItem();
    void makeSlideShowLoaders();
    void observeNotifications();
    void moveOverlayIntoCurrentSlot();
    // Full-size preparation of one page on the queue; the result reaches the page only while the
    // page still shows the same item.
    void queuePreparation(int index, const std::shared_ptr<File>& item, gfx::Image::Ptr fallback);
    void deliverPicture(int index, const std::shared_ptr<File>& item, gfx::Image::Ptr picture);
    void pauseLoading();
    void updateZoomButtonsEnabled();

    std::weak_ptr<QNViewerViewControllerDelegate> delegate_;
    std::shared_ptr<fnd::Cache<gfx::Image::Ptr>> imageCache_;
    std::shared_ptr<fnd::DispatchQueue> backgroundQueue_;
    bool pauseLoadingFullPreview_ = false;
    int pausedLoadingFullPreviewOnIndex_ = -1;
    std::shared_ptr<QNViewerProgressBar> loadingProgressBar_;
    std::shared_ptr<TBPhotoScrubber> photoScrubber_;
    std::shared_ptr<ui::BarButtonItem> scrubberBarButtonItem_;
    std::shared_ptr<ui::Button> videoOverlayView_;
    std::shared_ptr<ui::BarButtonItem> closeButton_, zoomOutButton_, zoomInButton_, fixedSpace_;
    std::vector<std::shared_ptr<ui::BarButtonItem>> additionalToolbarItemsCenter_;
    std::weak_ptr<ui::View> movieView_;
    bool disableHideControlsOnSlide_ = false;
    bool isModalViewer_ = false;
    bool isTransitioning_ = false;
    bool animateToolbars_ = false;
    std::shared_ptr<ui::ImageView> animatingView_;
    ui::Rect fullScreenOriginFrame_;
    ui::Rect previewFrame_;
    bool isReallyFullScreen_ = false;
    bool inFullScreenTransition_ = false;
    bool slideShowPlaying_ = false;
    bool startSlideShowWhenFullScreen_ = false;
    bool ignoreNextHideControlsTap_ = false;
    bool fullScreenSharingActive_ = false;
    bool coveredByPresentation_ = false;
    double pinchStartZoomScale_ = 0; // NaN: none (set in the constructor)
    bool firstPreperation_ = true;
    ui::View::Ptr previewSuperView_;
    bool barsHidden_ = false;
    bool barsAnimating_ = false;
    std::shared_ptr<ui::Toolbar> ownToolbar_;
    bool buttonsMade_ = false;
    std::shared_ptr<ui::View> actionSheet_;

    // Full-screen switch.
    std::shared_ptr<QNViewerFullScreenViewController> fullScreenViewController_;
    ui::View::Ptr backgroundView_;
    std::shared_ptr<LargeScrollImage> animatingContentView_;
    ui::View::Ptr toolbarsSuperViewBeforeFullScreenTransition_;
    bool closeAfterShrinking_ = false;
    bool zoomTogglePending_ = false;
    std::shared_ptr<ui::PinchGestureRecognizer> videoPinch_;

    std::uint64_t preparationsQueued_ = 0;
};
