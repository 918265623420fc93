#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "support/Finger.h"
#include "support/MainLoopWaits.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using gfx::Rect;
using gfx::Size;

// Photos of one colour each: photo i is red i × 10.
class PhotoScrubberPhotos : public TBPhotoScrubberDataSource, public TBPhotoScrubberDelegate {
public:
    explicit PhotoScrubberPhotos(std::size_t count, int base = 0) : count(count), base(base) {}
    std::size_t numberOfPhotosInScrubber(TBPhotoScrubber&) override { return count; }
    gfx::Image::Ptr photoScrubberImageForIndex(TBPhotoScrubber&, std::size_t index) override {
        auto context = gfx::Context::makeImage(Size{30, 20}, true, 1);
        context->setFillColor(gfx::Color::rgb8(int(base + index * 10) % 256, 200, 0));
        context->fillRect(Rect(0, 0, 30, 20));
        std::lock_guard lock(mutex);
        asked.push_back(index);
        return context->makeImage();
    }
    void photoScrubberDidSelectIndex(TBPhotoScrubber&, std::size_t index) override { selected.push_back(index); }
    void photoScrubberDidGenerate(TBPhotoScrubber&) override { ++generated; }

    std::size_t count;
    int base;
    std::mutex mutex;
    std::vector<std::size_t> asked;
    std::vector<std::size_t> selected;
    std::atomic<int> generated{0};
};

class TBPhotoScrubberTest : public testsupport::InterfaceTest {
protected:
    // Runs the main loop until the strip has been shown `count` times.
    void waitForStrips(PhotoScrubberPhotos& photos, int count) {
        testsupport::turnMainLoopUntil([&] { return photos.generated.load() >= count; });
    }
    std::shared_ptr<TBPhotoScrubber> make(const std::shared_ptr<PhotoScrubberPhotos>& photos, std::size_t max = 10) {
        auto s = std::make_shared<TBPhotoScrubber>(Rect(0, 436, 320, 44));
        s->setMaxThumbCount(max);
        s->setDataSource(photos);
        s->setDelegate(photos);
        return s;
    }
};

TEST_F(TBPhotoScrubberTest, ThumbnailsStandForEvenlySpreadPhotos) {
    auto photos = std::make_shared<PhotoScrubberPhotos>(25);
    auto scrubber = make(photos);
    scrubber->reloadData("folder-25");
    waitForStrips(*photos, 1);
    auto thumbs = scrubber->thumbsView();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < thumbs->displayedThumbs(); ++i) shown.push_back(thumbs->photoIndexForThumbIndex(i));
    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 3, 5, 8, 11, 13, 16, 19, 21, 24}));
    EXPECT_EQ(thumbs->totalThumbWidth(), 168);
    EXPECT_EQ(thumbs->thumbStartX(), 76);

    struct Case {
        std::size_t photos, max;
        std::vector<std::size_t> shown;
    };
    // Fewer photos than thumbnails: one each; a single thumbnail (or none allowed) shows photo 0.
    const Case cases[] = {{4, 10, {0, 1, 2, 3}}, {5, 1, {0}}, {3, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photos * 100 + c.max);
        auto few = std::make_shared<PhotoScrubberPhotos>(c.photos);
        auto s = make(few, c.max);
        s->reloadData("few");
        std::vector<std::size_t> got;
        for (std::size_t i = 0; i < s->thumbsView()->displayedThumbs(); ++i)
            got.push_back(s->thumbsView()->photoIndexForThumbIndex(i));
        EXPECT_EQ(got, c.shown);
        if (!c.shown.empty()) waitForStrips(*few, 1);
    }
}

TEST_F(TBPhotoScrubberTest, TouchesPickByPositionAndIgnoreAnEmptyStrip) {
    auto window = makeWindow();
    auto photos = std::make_shared<PhotoScrubberPhotos>(25);
    auto scrubber = make(photos);
    window->addSubview(scrubber);
    scrubber->reloadData("folder-25");
    waitForStrips(*photos, 1);
    testsupport::Finger finger(window);
    finger.down(gfx::Point(10, 458)); // left of the row: the first photo
    finger.move(gfx::Point(300, 458)); // right of it: the last
    finger.move(gfx::Point(301, 458)); // same photo: no new call
    finger.up();
    EXPECT_EQ(photos->selected, (std::vector<std::size_t>{0, 24}));
    EXPECT_EQ(scrubber->selectedPhotoIndex(), 24);
    // The enlarged thumbnail stops half its width past the end of the row.
    EXPECT_EQ(scrubber->thumbsView()->rectForCurrentSelection(), Rect(76 + 168 - 18, 9, 36, 27));

    auto none = std::make_shared<PhotoScrubberPhotos>(0);
    auto empty = make(none);
    window->addSubview(empty);
    empty->reloadData("nothing");
    finger.tap(gfx::Point(160, 458));
    EXPECT_TRUE(none->selected.empty());
    EXPECT_EQ(empty->thumbsView()->rectForCurrentSelection(), Rect());
}

TEST_F(TBPhotoScrubberTest, StripIsDrawnThumbByThumbAndNeverShowsAnEarlierSet) {
    auto photos = std::make_shared<PhotoScrubberPhotos>(25);
    auto scrubber = make(photos);
    scrubber->reloadData("first");
    waitForStrips(*photos, 1);
    auto strip = scrubber->thumbsView()->backgroundThumbsView()->image();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->pixelWidth(), 320);
    // Thumbnail 1 shows photo 3 (red 30) in its middle; the gaps keep the divider; the empty
    // strip's boxes are grey 0.2.
    auto pixel = [](const gfx::Image& image, int x, int y) {
        const auto& b = *image.bitmap();
        return b.pixel(x, y);
    };
    EXPECT_EQ(pixel(*strip, 76 + 17 + 7, 22).r, 30);
    EXPECT_EQ(pixel(*strip, 76 + 17 + 7, 22).g, 200);
    EXPECT_EQ(pixel(*scrubber->thumbsView()->emptyScrubberImage(), 76 + 7, 22).r, 51);
    // Dumped to PNG and read back, the strip keeps its pixels.
    const auto dir = testsupport::screenshotFolder("theme-samples");
    const auto file = (dir / "scrubber-strip.png").string();
    const fnd::Data png = gfx::pngRepresentation(*strip);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    auto read = gfx::Image::fromFile(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pixelWidth(), 320);
    EXPECT_EQ(pixel(*read, 76 + 17 + 7, 22), pixel(*strip, 76 + 17 + 7, 22));
    EXPECT_EQ(pixel(*read, 76 + 16, 22), pixel(*strip, 76 + 16, 22)) << "the divider";
    EXPECT_EQ(pixel(*read, 20, 22).a, 0) << "clear beside the row";

    // A reload for other photos right behind a reload of the first set: whatever the queue had
    // begun for the first set, the strip that ends up shown is the new set's only.
    auto others = std::make_shared<PhotoScrubberPhotos>(12, 100);
    const int before = photos->generated.load();
    scrubber->reloadData("first again");
    scrubber->setDataSource(others);
    scrubber->setDelegate(others);
    scrubber->reloadData("second");
    waitForStrips(*others, 1);
    EXPECT_EQ(photos->generated.load(), before) << "the earlier set's jobs showed nothing";
    const auto shown = scrubber->thumbsView()->backgroundThumbsView()->image();
    EXPECT_EQ(scrubber->thumbsView()->lastGeneratedIdentifier(), "second");
    // Ten of twelve photos: thumbnail 0 is photo 0 of the new set (red 100).
    EXPECT_EQ(pixel(*shown, 76 + 7, 22).r, 100);
}

} // namespace
