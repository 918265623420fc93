// Thumbnails of the items on screen: which items a check looks at, loading at once before the
// first scroll and on the image queue after it, the limit of loads in flight, evicted thumbnails
// and the check's timer.

#include "BrowsingFixture.h"

#include "Classes/Import/AssetImportManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/support/VaultFixture.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Graphics/ResampledBitmaps.h"
#include "Platform/Foundation/DispatchQueue.h"

#include "support/MainLoopWaits.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace browsingtest;

namespace {

class MediaViewControllerThumbnailsTest : public testsupport::VaultFixture {
protected:
    MediaViewControllerThumbnailsTest() {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
        // Thirty photos whose thumbnails are made and on disk, none in memory.
        const auto source = makePicture("source.png", 80, 60);
        auto folder = Folder::folderWithPath("Photos", library, cache);
        for (int i = 0; i < 30; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%02d.png", i);
            auto photo = Picture::importFile(source, false, folder, library, cache, std::string(name));
            EXPECT_TRUE(photo);
            photos.push_back(photo);
        }
        EXPECT_TRUE(waitForQueueIdle());
        ImageCache::sharedInstance().clearCache();
        clock = std::make_unique<testsupport::ManualClock>(); // once the pictures are made
        screen = std::make_shared<ScriptedScreen>();
        screen->background = false;
        screen->setRequiresConnection(false);
        screen->view()->setFrame({0, 0, 320, 480});
        content = std::make_shared<TestContent>(photos);
        content->showRows = false; // only the checks load here
        screen->installContent(content);
        screen->setFiles(photos);
    }
    ~MediaViewControllerThumbnailsTest() override {
        screen->stopThumbnailFetch();
        waitForLoads();
        clock.reset();
        HXThemeManager::resetForTesting();
        testsupport::resetInterface();
    }

    std::vector<int> inMemory() const {
        std::vector<int> loaded;
        for (std::size_t i = 0; i < photos.size(); ++i)
            if (photos[i]->thumbStatus() == File::ThumbStatusInMemory) loaded.push_back(static_cast<int>(i));
        return loaded;
    }
    static std::vector<int> span(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }
    bool waitForLoads() {
        return testsupport::turnMainLoopUntil([&] { return screen->diskImageQueueCount() == 0; });
    }

    std::unique_ptr<testsupport::ManualClock> clock;
    MediaViewController::FileList photos;
    std::shared_ptr<ScriptedScreen> screen;
    std::shared_ptr<TestContent> content;
};

} // namespace

TEST_F(MediaViewControllerThumbnailsTest, BeforeAScrollTheVisibleLoadAtOnceAndTheStretchAheadInTheBackground) {
    content->range = {10, 6};
    {
        QueueGate gate(MediaViewController::diskImageLoadQueue()); // the stretch ahead waits its turn
        screen->checkThumbnails();
        // 10..16 are visible (16, the first below the range, counts as visible): loaded in place.
        EXPECT_EQ(inMemory(), span(10, 16));
        EXPECT_EQ(content->updated.size(), 7u);
        EXPECT_EQ(screen->diskImageQueueCount(), 11) << "17..27 ahead, on the image queue";
    }
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(10, 27)) << "nothing before 10 or after 27";
    EXPECT_EQ(content->updated.size(), 18u);

    // An evicted thumbnail reads as not loaded and is loaded again by the next check.
    ImageCache::sharedInstance().clearCache();
    EXPECT_TRUE(inMemory().empty());
    content->updated.clear();
    screen->checkThumbnails();
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(10, 27));

    // A range of length 0 looks at nothing.
    ImageCache::sharedInstance().clearCache();
    content->range = {10, 0};
    screen->checkThumbnails();
    EXPECT_TRUE(inMemory().empty());
    EXPECT_EQ(screen->diskImageQueueCount(), 0);
}

TEST_F(MediaViewControllerThumbnailsTest, AfterAScrollLoadsQueueWithAtMostFifteenInFlight) {
    content->range = {0, 10};
    content->setIsScrolling(true);
    {
        QueueGate gate(MediaViewController::diskImageLoadQueue());
        screen->checkThumbnails(); // 30 candidates (0..29)
        EXPECT_TRUE(screen->hasScrolled());
        EXPECT_EQ(screen->diskImageQueueCount(), 15);
        EXPECT_TRUE(inMemory().empty()) << "nothing loads in place once scrolling";
        EXPECT_EQ(photos[14]->thumbStatus(), File::ThumbStatusLoading);
        EXPECT_EQ(photos[15]->thumbStatus(), File::ThumbStatusNone) << "the sixteenth waits";
        screen->checkThumbnails();
        EXPECT_EQ(screen->diskImageQueueCount(), 15) << "nothing is queued beyond the limit";
    }
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 14));
    content->setIsScrolling(false);
    screen->checkThumbnails(); // hasScrolled holds until the content is rebuilt
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 29));
}

TEST_F(MediaViewControllerThumbnailsTest, TheQueueReadsOnWhileTheMainThreadIsBusy) {
    content->range = {0, 10};
    content->setIsScrolling(true);
    screen->checkThumbnails();
    ASSERT_EQ(screen->diskImageQueueCount(), 15);
    // The main thread turns no loop here, and the queue still gets through every load.
    auto through = std::make_shared<std::promise<void>>();
    MediaViewController::diskImageLoadQueue()->async([through] { through->set_value(); });
    through->get_future().wait();
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(photos[std::size_t(i)]->thumbnailIsCached()) << i;
    EXPECT_EQ(screen->diskImageQueueCount(), 15) << "counted out on the main thread only";
    EXPECT_TRUE(content->updated.empty());
    // One turn of the main loop counts every finished load out and redraws the cells, in order.
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(screen->diskImageQueueCount(), 0);
    EXPECT_EQ(inMemory(), span(0, 14));
    EXPECT_EQ(content->updated, MediaViewController::FileList(photos.begin(), photos.begin() + 15));
}

TEST_F(MediaViewControllerThumbnailsTest, ThumbnailsLoadedInTheBackgroundAreShrunkThereForTheCells) {
    // Each thumbnail loaded on the image queue is also shrunk there into the copy its cell draws
    // (20 x 15 points at scale 2, filled), so the main thread only lays it down; with no cell
    // shown to say how thumbnails are drawn (no rows here), nothing is made ahead.
    content->range = {0, 10};
    content->setIsScrolling(true);
    for (bool cellShown : {false, true}) {
        SCOPED_TRACE(cellShown ? "a cell shown" : "no cell shown");
        ImageCache::sharedInstance().clearCache();
        content->drawing.reset();
        if (cellShown)
            content->drawing = ui::ImageDrawing{{0, 0, 20, 15}, gfx::ContentsGravity::ResizeAspectFill, 2, 2};
        screen->checkThumbnails();
        ASSERT_TRUE(waitForLoads());
        ASSERT_EQ(inMemory(), span(0, 14));
        for (int i = 0; i < 15; ++i) {
            auto media = std::dynamic_pointer_cast<MediaFile>(photos[std::size_t(i)]);
            auto thumbnail = ImageCache::sharedInstance().imageForName(media->thumbnailCacheName());
            ASSERT_TRUE(thumbnail && thumbnail->bitmap()) << i;
            auto copy = gfx::ResampledBitmaps::kept(*thumbnail->bitmap());
            if (!cellShown) {
                EXPECT_FALSE(copy) << i;
                continue;
            }
            ASSERT_TRUE(copy) << i;
            EXPECT_EQ(copy->width(), 40) << i;
            EXPECT_EQ(copy->height(), 30) << i;
        }
    }
}

TEST_F(MediaViewControllerThumbnailsTest, AnImportHoldsBackTheStretchAheadAndEmptyFoldersAreSkipped) {
    auto empty = Folder::folderWithPath("Empty", library, cache);
    auto list = photos;
    list.insert(list.begin() + 3, empty);
    screen->setFiles(list);
    content->setFiles(list);
    content->range = {0, 5};
    screen->observeNotifications();
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerStartedImportNotification);
    ASSERT_TRUE(screen->isImporting());
    screen->checkThumbnails();
    ASSERT_TRUE(waitForLoads());
    // Visible 0..5 of the list (the folder at 3 has nothing to show), none of the stretch ahead.
    EXPECT_EQ(inMemory(), span(0, 4));
    for (const auto& updated : content->updated)
        EXPECT_NE(updated, empty);
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerFinishedImportNotification);
    screen->checkThumbnails();
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 13)) << "list indices 6..14 ahead too";
}

TEST_F(MediaViewControllerThumbnailsTest, TheCheckRunsFourTimesASecondWhileTheScreenIsOnView) {
    content->range = {0, 2};
    screen->startThumbnailFetch();
    EXPECT_TRUE(inMemory().empty());
    {
        QueueGate gate(MediaViewController::diskImageLoadQueue()); // the stretch ahead waits its turn
        clock->advance(0.25);
        EXPECT_EQ(inMemory(), span(0, 2));
    }
    ASSERT_TRUE(waitForLoads());
    content->range = {20, 2};
    screen->stopThumbnailFetch();
    clock->advance(1);
    EXPECT_EQ(inMemory(), span(0, 5)) << "stopped: nothing more";
    EXPECT_FALSE(screen->thumbnailTimer());

    // A loading screen does not check.
    screen->startThumbnailFetch();
    screen->setIsLoading(true, std::nullopt);
    clock->advance(0.5);
    EXPECT_EQ(inMemory(), span(0, 5));
    screen->setIsLoading(false, std::nullopt);
    clock->advance(0.25);
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory().size(), 12u) << "0..5 and 20..25";
}
