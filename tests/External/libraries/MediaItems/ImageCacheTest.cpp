#include "External/libraries/MediaItems/ImageCache.h"

#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// A w × h picture; its pixels cost w × h × 4 bytes in the cache.
gfx::Image::Ptr imageCachePicture(int w, int h) {
    return gfx::Image::make(gfx::Bitmap::make(w, h));
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ImageCache::resetForTesting(); }
    void TearDown() override { ImageCache::resetForTesting(); }
    ImageCache& cache = ImageCache::sharedInstance();
};

} // namespace

TEST_F(ImageCacheTest, StoresReplacesRemovesAndClears) {
    auto a = imageCachePicture(4, 4), b = imageCachePicture(8, 8);
    cache.setImage(a, "/srv/a.mp4");
    cache.setImage(b, "thumb.CACHE");
    EXPECT_EQ(cache.imageForName("/srv/a.mp4"), a);
    EXPECT_EQ(cache.imageForName("thumb.CACHE"), b);
    EXPECT_EQ(cache.imageForName("/srv/other.mp4"), nullptr);
    EXPECT_EQ(cache.totalCost(), std::size_t(4 * 4 * 4 + 8 * 8 * 4));

    cache.setImage(b, "/srv/a.mp4"); // replaced, counted once
    EXPECT_EQ(cache.imageForName("/srv/a.mp4"), b);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.totalCost(), std::size_t(2 * 8 * 8 * 4));

    cache.setImage(nullptr, "/srv/a.mp4"); // no image: the entry goes
    EXPECT_EQ(cache.imageForName("/srv/a.mp4"), nullptr);
    cache.setImage(a, ""); // no name: nothing changes
    EXPECT_EQ(cache.count(), 1u);

    cache.clearCache();
    EXPECT_EQ(cache.imageForName("thumb.CACHE"), nullptr);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST_F(ImageCacheTest, TheLeastRecentlyUsedGoFirstPastTheBudget) {
    const std::size_t each = 10 * 10 * 4;
    cache.setTotalCostLimit(3 * each);
    for (const char* name : {"a", "b", "c"})
        cache.setImage(imageCachePicture(10, 10), name);
    ASSERT_TRUE(cache.imageForName("a")); // a is now the most recent; b the least
    cache.setImage(imageCachePicture(10, 10), "d");
    EXPECT_EQ(cache.imageForName("b"), nullptr);
    for (const char* name : {"a", "c", "d"})
        EXPECT_TRUE(cache.imageForName(name)) << name;
    EXPECT_EQ(cache.totalCost(), 3 * each);

    // A picture bigger than the whole budget is kept alone rather than refused.
    cache.setImage(imageCachePicture(40, 40), "huge");
    EXPECT_TRUE(cache.imageForName("huge"));
    EXPECT_EQ(cache.count(), 1u);

    // Lowering the budget evicts at once.
    cache.setTotalCostLimit(3 * each);
    for (const char* name : {"e", "f", "g"})
        cache.setImage(imageCachePicture(10, 10), name);
    cache.setTotalCostLimit(each);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.imageForName("g"));
}

TEST_F(ImageCacheTest, TheApplicationsMemoryWarningEmptiesIt) {
    cache.setImage(imageCachePicture(2, 2), "x");
    fnd::NotificationCenter::defaultCenter().post(ImageCache::kMemoryWarningNotification);
    EXPECT_EQ(cache.imageForName("x"), nullptr);
    EXPECT_EQ(cache.count(), 0u);
}
