// The vault viewer: deleting, its buttons, its pictures and download bar, on a real vault folder.

#include "ViewerFixture.h"

#include "Classes/Import/BluetoothClientViewController.h"
#include "Platform/Foundation/NotificationCenter.h"


using namespace viewertest;

namespace {

using VaultViewerTest = ViewerTest;

bool contains(const std::vector<std::shared_ptr<ui::BarButtonItem>>& items, const std::shared_ptr<ui::BarButtonItem>& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Deleting -----------------------------------------------------------------------------------------

TEST_F(VaultViewerTest, DeletingTheOnlyItemClosesTheViewer) {
    makePhotos(1);
    openModal(0);
    int lastItemPosts = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kQNViewerDeletedLastItemNotification, nullptr,
                                                         [&](const fnd::Notification& n) {
                                                             EXPECT_EQ(n.object, viewer.get());
                                                             ++lastItemPosts;
                                                         });
    viewer->actionDelete();
    EXPECT_EQ(lastItemPosts, 1);
    EXPECT_EQ(owner->closes, 1);
    ASSERT_EQ(owner->deleted.size(), 1u);
    EXPECT_EQ(owner->deleted[0], items[0]);
    EXPECT_TRUE(library->hasFile(items[0]->relativePath())) << "the viewer never deletes files itself";
}

TEST_F(VaultViewerTest, DeletingTheLastOfFourShowsTheThirdAndKeepsTheViewerOpen) {
    makePhotos(4);
    openModal(3);
    viewer->actionDelete();
    EXPECT_EQ(viewer->currentIndex(), 2);
    EXPECT_EQ(viewer->currentFile(), items[2]);
    EXPECT_EQ(folder->subItems()->size(), 3u);
    EXPECT_EQ(owner->closes, 0);
    settle();
    EXPECT_EQ(colourIndexOf(show()->getCurrentImage()), 2);
    EXPECT_EQ(viewer->photoScrubber()->selectedPhotoIndex(), 2);
}

TEST_F(VaultViewerTest, APictureMadeBeforeADeleteNeverReachesTheItemThatMovedIntoItsPage) {
    makePhotos(4);
    // The pictures for the first pages are still being made when the item goes.
    holdPictures = true;
    openModal(1);
    viewer->deleteFileAtIndex(1);
    ASSERT_EQ(viewer->currentFile(), items[2]);
    releasePictures();
    settle();
    EXPECT_EQ(colourIndexOf(show()->getCurrentImage()), 2);
    EXPECT_EQ(colourIndexOf(show()->iThree()->image()), 3);
}

// Buttons ------------------------------------------------------------------------------------------

TEST_F(VaultViewerTest, TrashAndShareFollowTheOwnerAndPlayIsOfferedForPhotos) {
    makePhotos(2);
    struct Case {
        bool share, remove;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        owner->share = c.share;
        owner->remove = c.remove;
        openModal(0);
        const auto& bar = toolbar->items();
        EXPECT_EQ(contains(bar, viewer->sendButton()), c.share);
        EXPECT_EQ(contains(bar, viewer->trashButton()), c.remove);
        EXPECT_TRUE(contains(bar, viewer->scrubberBarButtonItem()));
        EXPECT_EQ(viewer->navigationItem()->rightBarButtonItems(),
                  std::vector<std::shared_ptr<ui::BarButtonItem>>{viewer->playButton()});
        viewer->actionSend(nullptr);
        EXPECT_EQ(owner->shares, 1);
        owner->shares = 0;
        viewer.reset();
    }
    // An owner that does not answer the share question gets no share button.
    auto plain = std::make_shared<PlainOwner>();
    openModal(0);
    viewer->setQNViewerDelegate(plain);
    viewer->updateButtonState();
    EXPECT_FALSE(contains(toolbar->items(), viewer->sendButton()));
    EXPECT_TRUE(contains(toolbar->items(), viewer->trashButton()));
}

TEST_F(VaultViewerTest, AVideoHasAPlaySymbolFadingInInsteadOfAPlayButton) {
    makePhotos(1);
    items.push_back(brokenVideo("clip.mp4"));
    openModal(1);
    EXPECT_TRUE(viewer->navigationItem()->rightBarButtonItems().empty());
    auto overlay = viewer->videoOverlayView();
    EXPECT_EQ(overlay->superview(), show()->currentImageView());
    clock->advance(0.1);
    const double halfway = overlay->layer()->presentationLayer()->opacity();
    EXPECT_GT(halfway, 0.2);
    EXPECT_LT(halfway, 0.8);
    clock->advance(0.11);
    EXPECT_DOUBLE_EQ(overlay->layer()->presentationLayer()->opacity(), 1);
    // Starting to scroll from a video keeps the bars.
    viewer->slideShowIsScrolling();
    EXPECT_TRUE(viewer->isUIVisible());
    // The symbol plays the video through the owner; the next tap does not toggle the bars.
    overlay->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(owner->played.size(), 1u);
    EXPECT_EQ(owner->played[0], items[1]);
    viewer->slideShowSingleTap();
    EXPECT_TRUE(viewer->isUIVisible());
    // On a photo the symbol is gone and scrolling hides the bars.
    viewer->unpauseLoadingFullPreviews();
    show()->scrollToImage(0, false);
    EXPECT_EQ(overlay->alpha(), 0);
    viewer->slideShowIsScrolling();
    EXPECT_FALSE(viewer->isUIVisible());
    EXPECT_EQ(owner->hidden, 1);
}

TEST_F(VaultViewerTest, PlayInTheWindowedPadViewerGrowsItThenStartsTheShowATenthLater) {
    makePhotos(3);
    openEmbedded(0);
    viewer->setOptions({false, 0, 3, false});
    const auto idleBefore = DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter();
    EXPECT_TRUE(contains(viewer->toolbar()->items(), viewer->playButton()));
    viewer->actionStartSlideshow();
    EXPECT_FALSE(viewer->slideShowPlaying());
    clock->advance(0.1);
    EXPECT_TRUE(viewer->inFullScreenTransition());
    clock->advance(0.4);
    EXPECT_TRUE(viewer->isReallyFullScreen());
    EXPECT_FALSE(viewer->isUIVisible()) << "the bars hide for the show";
    clock->advance(0.09);
    EXPECT_FALSE(viewer->slideShowPlaying());
    clock->advance(0.02);
    EXPECT_TRUE(viewer->slideShowPlaying());
    EXPECT_TRUE(contains(viewer->toolbar()->items(), viewer->pauseButton()));
    viewer->actionStopSlideshow();
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), idleBefore);
    EXPECT_TRUE(viewer->isUIVisible());
}

TEST_F(VaultViewerTest, ClosingTheScreenMidShowGivesTheIdleTimerBack) {
    makePhotos(3);
    openModal(0);
    viewer->setOptions({false, 0, 3, false});
    const auto idleBefore = DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter();
    viewer->actionStartSlideshow();
    viewer->actionStartSlideshow(); // a second press while it runs takes nothing more
    EXPECT_TRUE(viewer->slideShowPlaying());
    viewer->viewWillDisappear(false);
    viewer->viewDidDisappear(false);
    EXPECT_FALSE(viewer->slideShowPlaying());
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), idleBefore);
}

TEST_F(VaultViewerTest, NoDelayedCallOutlivesTheScreen) {
    makePhotos(3);
    openModal(0);
    viewer->slideShowIsScrolling();
    viewer->slideShowFinishedScrolling(); // preparation would resume 0.1 s later
    viewer->viewWillDisappear(false);
    clock->advance(1);
    EXPECT_TRUE(viewer->pauseLoadingFullPreview());
}

TEST_F(VaultViewerTest, WhileASharingScreenCoversItTheViewerIgnoresItsAppearanceEvents) {
    makePhotos(2);
    openModal(1);
    int closerPosts = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kViewerCloserNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++closerPosts; });
    auto sender = std::make_shared<BluetoothClientViewController>();
    ASSERT_TRUE(BluetoothClientViewController::bluetoothClientActive());
    viewer->viewWillDisappear(true);
    viewer->viewDidDisappear(true);
    EXPECT_TRUE(viewer->qnViewerDelegate()) << "the owner stays";
    EXPECT_TRUE(viewer->photoScrubber()) << "the scrubber stays";
    EXPECT_EQ(closerPosts, 0);
    sender.reset();
    EXPECT_FALSE(BluetoothClientViewController::bluetoothClientActive());
    viewer->viewWillAppear(true);
    viewer->viewDidAppear(true);
    EXPECT_EQ(viewer->currentIndex(), 1);
    // Once back, a real disappearance lets go of the owner and the scrubber.
    viewer->viewWillDisappear(true);
    viewer->viewDidDisappear(true);
    EXPECT_FALSE(viewer->qnViewerDelegate());
    EXPECT_FALSE(viewer->photoScrubber());
    EXPECT_EQ(closerPosts, 1);
}

// Pictures -----------------------------------------------------------------------------------------

TEST_F(VaultViewerTest, APageShowsTheThumbnailFirstThenTheFullPictureAndLaterFromTheCache) {
    makePhotos(3);
    holdPictures = true;
    openModal(2);
    auto first = show()->getCurrentImage();
    ASSERT_TRUE(first);
    auto thumbnail = items[2]->getThumbnailImage();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(first->bitmap()->width(), thumbnail->bitmap()->width()) << "the thumbnail, at once";
    EXPECT_FALSE(viewer->imageCache().contains(items[2]->absolutePath()));
    releasePictures();
    settle();
    auto full = show()->getCurrentImage();
    ASSERT_TRUE(full);
    EXPECT_NE(full, first);
    EXPECT_GT(full->bitmap()->width(), first->bitmap()->width());
    EXPECT_EQ(viewer->imageCache().objectForKey(items[2]->absolutePath()), full);
    EXPECT_EQ(colourIndexOf(full), 2);
    EXPECT_TRUE(viewer->imageCache().contains(items[2]->absolutePath()));
    EXPECT_EQ(viewer->imageCache().name(), QNViewerViewController::kCacheName);
    EXPECT_EQ(viewer->imageCache().totalCostLimit(), 2u * 10485760u) << "10 MiB per unit of scale";

    // Paging back to a prepared page answers the cached picture and queues nothing.
    show()->scrollToImage(1, false);
    settle();
    const auto queued = viewer->preparationsQueued();
    show()->scrollToImage(2, false);
    EXPECT_EQ(viewer->preparationsQueued(), queued);
    EXPECT_EQ(show()->getCurrentImage(), full);
}

TEST_F(VaultViewerTest, AFlingOverTenPagesPreparesOnlyTheLastThreeATenthAfterItStops) {
    makePhotos(12, {400, 300});
    openModal(0);
    settle();
    auto& scroll = *show()->scrollView();
    const double width = scroll.frame().width();
    const auto before = viewer->preparationsQueued();
    show()->scrollViewWillBeginDragging(scroll);
    EXPECT_TRUE(viewer->pauseLoadingFullPreview());
    for (int page = 1; page <= 10; ++page)
        scroll.setContentOffset({page * width, 0});
    show()->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(viewer->currentIndex(), 10);
    EXPECT_EQ(viewer->preparationsQueued(), before) << "thumbnails only while moving";
    clock->advance(0.09);
    EXPECT_EQ(viewer->preparationsQueued(), before);
    clock->advance(0.02);
    EXPECT_EQ(viewer->preparationsQueued(), before + 3);
    settle();
    EXPECT_EQ(colourIndexOf(show()->getCurrentImage()), 10);
    EXPECT_NE(show()->getCurrentImage(), items[10]->getThumbnailImage());
}

TEST_F(VaultViewerTest, ARefreshOfTheNextItemSwapsItsPageAndDropsItsCachedPicture) {
    makePhotos(3);
    openModal(1);
    settle();
    const auto path = items[2]->absolutePath();
    ASSERT_TRUE(viewer->imageCache().contains(path));
    auto before = show()->iThree()->image();
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, items[2].get());
    EXPECT_FALSE(viewer->imageCache().contains(path));
    ASSERT_TRUE(show()->iThree()->image());
    EXPECT_NE(show()->iThree()->image(), before);
    EXPECT_EQ(colourIndexOf(show()->iThree()->image()), 2);
}

TEST_F(VaultViewerTest, AnUndecodablePhotoShowsThePlaceholderWhichIsNeverCached) {
    makePhotos(1);
    items.push_back(brokenPhoto("broken.jpg"));
    auto placeholder = testsupport::solidImage({300, 300}, gfx::Color(0.5, 0.5, 0.5));
    MediaFile::setProcessingLargeImageSource([placeholder] { return placeholder; });
    openModal(1);
    settle();
    EXPECT_EQ(show()->getCurrentImage(), placeholder);
    EXPECT_FALSE(viewer->imageCache().contains(items[1]->absolutePath()));
    EXPECT_EQ(viewer->imageCache().count(), 1u) << "only the good photo";
}

TEST_F(VaultViewerTest, TheDownloadBarIsFourPointsForAnOnDemandPhotoAndSixteenWhileTheQueueFetchesIt) {
    makePhotos(2);
    openModal(0);
    auto bar = viewer->loadingProgressBar();
    EXPECT_TRUE(bar->isHidden()) << "a local photo shows no bar";

    std::dynamic_pointer_cast<MediaFile>(items[0])->setSyncStatus(MediaFile::SyncStatusOnDemand);
    fnd::NotificationCenter::defaultCenter().post(kFileStoreFileDownloadProgressUpdated, nullptr);
    const ui::Rect b = viewer->view()->bounds();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame(), ui::Rect(0, b.height() - 4, b.width(), 4));
    EXPECT_TRUE(bar->titleLabelView()->text().empty());

    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable); // it stays queued
    auto download = std::make_shared<Download>();
    download->setTargetFilePath(items[0]->absolutePath());
    DownloadManager::sharedInstance().queueDownload(download);
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerUpdatedNotification, download.get());
    EXPECT_EQ(bar->frame(), ui::Rect(0, b.height() - 16, b.width(), 16));
    EXPECT_EQ(bar->titleLabelView()->text(), "Downloading video");
    EXPECT_TRUE(bar->indefinite()) << "no fraction reported yet";

    show()->scrollToImage(1, false);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(VaultViewerTest, AQueuedDownloadIsTitledFromTheFirstPageShown) {
    makePhotos(1);
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    auto download = std::make_shared<Download>();
    download->setTargetFilePath(items[0]->absolutePath());
    DownloadManager::sharedInstance().queueDownload(download);
    openModal(0);
    auto bar = viewer->loadingProgressBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->titleLabelView()->text(), "Downloading video");
    EXPECT_EQ(bar->frame().height(), 16);
}

} // namespace
