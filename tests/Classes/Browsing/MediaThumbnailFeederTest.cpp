// The thumbnail feeder on its own: which items a check looks at, loading at once before the first
// scroll and on the image queue after it, the limit of loads in flight, evicted thumbnails, the
// check's timer; and a browsing screen feeding its own items through it.

#include "BrowsingFixture.h"

#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/support/VaultFixture.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Graphics/ResampledBitmaps.h"

#include "support/MainLoopWaits.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace browsingtest;

namespace {

class MediaThumbnailFeederTest : public testsupport::VaultFixture {
protected:
    MediaThumbnailFeederTest() {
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
        screen->loadState().setRequiresConnection(false);
        screen->view()->setFrame({0, 0, 320, 480});
        content = std::make_shared<TestContent>(photos);
        content->showRows = false; // only the checks load here
        screen->installContent(content);
        screen->setFiles(photos);
        shown = photos;
        MediaThumbnailFeeder::Source reads;
        reads.content = [this] { return content; };
        reads.items = [this](std::size_t from, std::size_t to) {
            return MediaViewController::FileList(shown.begin() + std::ptrdiff_t(std::min(from, shown.size())),
                                                 shown.begin() + std::ptrdiff_t(std::min(to, shown.size())));
        };
        reads.scrolling = [this] { return content->isScrolling(); };
        reads.loading = [this] { return loading; };
        reads.importing = [this] { return importing; };
        feeder = std::make_shared<MediaThumbnailFeeder>(std::move(reads));
    }
    ~MediaThumbnailFeederTest() override {
        feeder->stop();
        screen->thumbnails().stop();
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
        return testsupport::turnMainLoopUntil(
            [&] { return feeder->loadsInFlight() == 0 && screen->thumbnails().loadsInFlight() == 0; });
    }

    std::unique_ptr<testsupport::ManualClock> clock;
    MediaViewController::FileList photos;
    std::shared_ptr<ScriptedScreen> screen;
    std::shared_ptr<TestContent> content;
    // What the feeder under test is given.
    MediaViewController::FileList shown;
    bool loading = false, importing = false;
    std::shared_ptr<MediaThumbnailFeeder> feeder;
};

} // namespace

TEST_F(MediaThumbnailFeederTest, BeforeAScrollTheVisibleLoadAtOnceAndTheStretchAheadInTheBackground) {
    content->range = {10, 6};
    {
        QueueGate gate(MediaThumbnailFeeder::diskImageLoadQueue()); // the stretch ahead waits its turn
        feeder->check();
        // 10..16 are visible (16, the first below the range, counts as visible): loaded in place.
        EXPECT_EQ(inMemory(), span(10, 16));
        EXPECT_EQ(content->updated.size(), 7u);
        EXPECT_EQ(feeder->loadsInFlight(), 11) << "17..27 ahead, on the image queue";
    }
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(10, 27)) << "nothing before 10 or after 27";
    EXPECT_EQ(content->updated.size(), 18u);

    // An evicted thumbnail reads as not loaded and is loaded again by the next check.
    ImageCache::sharedInstance().clearCache();
    EXPECT_TRUE(inMemory().empty());
    content->updated.clear();
    feeder->check();
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(10, 27));

    // A range of length 0 looks at nothing.
    ImageCache::sharedInstance().clearCache();
    content->range = {10, 0};
    feeder->check();
    EXPECT_TRUE(inMemory().empty());
    EXPECT_EQ(feeder->loadsInFlight(), 0);
}

TEST_F(MediaThumbnailFeederTest, AfterAScrollLoadsQueueWithAtMostFifteenInFlight) {
    content->range = {0, 10};
    content->setIsScrolling(true);
    {
        QueueGate gate(MediaThumbnailFeeder::diskImageLoadQueue());
        feeder->check(); // 30 candidates (0..29)
        EXPECT_TRUE(feeder->hasScrolled());
        EXPECT_EQ(feeder->loadsInFlight(), 15);
        EXPECT_TRUE(inMemory().empty()) << "nothing loads in place once scrolling";
        EXPECT_EQ(photos[14]->thumbStatus(), File::ThumbStatusLoading);
        EXPECT_EQ(photos[15]->thumbStatus(), File::ThumbStatusNone) << "the sixteenth waits";
        feeder->check();
        EXPECT_EQ(feeder->loadsInFlight(), 15) << "nothing is queued beyond the limit";
    }
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 14));
    content->setIsScrolling(false);
    feeder->check(); // hasScrolled holds until the content is rebuilt
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 29));
}

TEST_F(MediaThumbnailFeederTest, TheQueueReadsOnWhileTheMainThreadIsBusy) {
    content->range = {0, 10};
    content->setIsScrolling(true);
    feeder->check();
    ASSERT_EQ(feeder->loadsInFlight(), 15);
    // The main thread turns no loop here, and the queue still gets through every load.
    auto through = std::make_shared<std::promise<void>>();
    MediaThumbnailFeeder::diskImageLoadQueue()->async([through] { through->set_value(); });
    through->get_future().wait();
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(photos[std::size_t(i)]->thumbnailIsCached()) << i;
    EXPECT_EQ(feeder->loadsInFlight(), 15) << "counted out on the main thread only";
    EXPECT_TRUE(content->updated.empty());
    // One turn of the main loop counts every finished load out and redraws the cells, in order.
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(feeder->loadsInFlight(), 0);
    EXPECT_EQ(inMemory(), span(0, 14));
    EXPECT_EQ(content->updated, MediaViewController::FileList(photos.begin(), photos.begin() + 15));
}

TEST_F(MediaThumbnailFeederTest, ThumbnailsLoadedInTheBackgroundAreShrunkThereForTheCells) {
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
            content->drawing = ui::ImageDrawing{{0, 0, 20, 15}, gfx::ContentsGravity::ResizeAspectFill, 2, 2, {}};
        feeder->check();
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

TEST_F(MediaThumbnailFeederTest, ANewListsRowsLoadTheirThumbnailsTogetherShrunkForTheirCells) {
    // The rows of a list shown for the first time ask for their thumbnails as their cells are
    // filled; the loads are made together once the last cell is made, each thumbnail shrunk for
    // the cells, and every cell shows its thumbnail before anything is drawn.
    class VaultScreen : public ScriptedScreen {
    public:
        gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override {
            auto media = std::dynamic_pointer_cast<MediaFile>(file);
            return media && media->thumbnailIsCached() ? media->getThumbnailImage() : nullptr;
        }
    };
    auto vault = std::make_shared<VaultScreen>();
    vault->background = false;
    vault->loadState().setRequiresConnection(false);
    vault->view()->setFrame({0, 0, 320, 480});
    auto list = std::make_shared<TestContent>(photos);
    vault->installContent(list);
    vault->setFiles(photos);
    list->tableView()->layoutIfNeeded();
    const auto rows = list->tableView()->indexPathsForVisibleRows();
    ASSERT_GT(rows.size(), 3u);
    const auto drawing = list->FileListViewController::thumbnailDrawing();
    ASSERT_TRUE(drawing);
    int last = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        last = std::max(last, row.row);
        auto media = std::dynamic_pointer_cast<MediaFile>(photos[std::size_t(row.row)]);
        EXPECT_EQ(media->thumbStatus(), File::ThumbStatusInMemory);
        auto thumbnail = ImageCache::sharedInstance().imageForName(media->thumbnailCacheName());
        ASSERT_TRUE(thumbnail && thumbnail->bitmap());
        auto cell = std::dynamic_pointer_cast<ListCell>(list->tableView()->cellForRowAtIndexPath(row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->thumbnailView()->image(), thumbnail)
            << "the cell shows the thumbnail, not a stand-in";
        // The copy the cell's drawing makes is there already, made as the drawing makes it.
        auto kept = gfx::ResampledBitmaps::kept(*thumbnail->bitmap());
        ASSERT_TRUE(kept);
        gfx::ResampledBitmaps::forget(thumbnail->bitmap().get());
        ASSERT_TRUE(drawing->prepare(*thumbnail));
        auto again = gfx::ResampledBitmaps::kept(*thumbnail->bitmap());
        ASSERT_TRUE(again);
        EXPECT_EQ(kept->width(), again->width());
        EXPECT_EQ(kept->height(), again->height());
        EXPECT_TRUE(kept->bytes() == again->bytes());
    }
    EXPECT_EQ(vault->thumbnails().loadsInFlight(), 0) << "nothing went to the image queue";
    for (std::size_t i = std::size_t(last) + 1; i < photos.size(); ++i)
        EXPECT_NE(photos[i]->thumbStatus(), File::ThumbStatusInMemory) << i << " is out of sight";
    vault->thumbnails().stop();
}

TEST_F(MediaThumbnailFeederTest, AnImportHoldsBackTheStretchAheadAndEmptyFoldersAreSkipped) {
    auto empty = Folder::folderWithPath("Empty", library, cache);
    shown.insert(shown.begin() + 3, empty);
    content->setFiles(shown);
    content->range = {0, 5};
    importing = true;
    feeder->check();
    ASSERT_TRUE(waitForLoads());
    // Visible 0..5 of the list (the folder at 3 has nothing to show), none of the stretch ahead.
    EXPECT_EQ(inMemory(), span(0, 4));
    for (const auto& updated : content->updated)
        EXPECT_NE(updated, empty);
    importing = false;
    feeder->check();
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 13)) << "list indices 6..14 ahead too";
}

TEST_F(MediaThumbnailFeederTest, TheCheckRunsFourTimesASecondWhileTheScreenIsOnView) {
    content->range = {0, 2};
    feeder->start();
    EXPECT_TRUE(inMemory().empty());
    {
        QueueGate gate(MediaThumbnailFeeder::diskImageLoadQueue()); // the stretch ahead waits its turn
        clock->advance(0.25);
        EXPECT_EQ(inMemory(), span(0, 2));
    }
    ASSERT_TRUE(waitForLoads());
    content->range = {20, 2};
    feeder->stop();
    clock->advance(1);
    EXPECT_EQ(inMemory(), span(0, 5)) << "stopped: nothing more";
    EXPECT_FALSE(feeder->timer());

    // No check while the items load.
    feeder->start();
    loading = true;
    clock->advance(0.5);
    EXPECT_EQ(inMemory(), span(0, 5));
    loading = false;
    clock->advance(0.25);
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory().size(), 12u) << "0..5 and 20..25";
}

TEST_F(MediaThumbnailFeederTest, AScreenFeedsItsOwnItemsAndHoldsBackWhileLoadingOrImporting) {
    content->range = {0, 5};
    screen->observeNotifications();
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerStartedImportNotification);
    ASSERT_TRUE(screen->toolbar().importing());
    screen->thumbnails().check();
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory(), span(0, 5)) << "the screen's visible items, none of the stretch ahead";
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerFinishedImportNotification);

    // A loading screen does not check; the timer runs from the screen's appearance.
    content->range = {20, 2};
    screen->setIsLoading(true, std::nullopt);
    screen->thumbnails().check();
    EXPECT_EQ(inMemory(), span(0, 5));
    screen->setIsLoading(false, std::nullopt);
    screen->thumbnails().check();
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(inMemory().size(), 6u + 6u) << "20..25 too";
    EXPECT_EQ(content->updated.size(), 12u) << "each redrawn in the screen's content";
}
