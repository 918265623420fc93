#include "Platform/Foundation/Cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using Entries = fnd::Cache<std::shared_ptr<int>>;

std::shared_ptr<int> value(int v) { return std::make_shared<int>(v); }

TEST(CacheTest, EvictsTheLeastRecentlyUsedFirstAndALookupCountsAsAUse) {
    Entries cache("pictures");
    cache.setTotalCostLimit(100);
    cache.setObject("a", value(1), 40);
    cache.setObject("b", value(2), 40);
    ASSERT_TRUE(cache.objectForKey("a")); // a is now the more recent
    cache.setObject("c", value(3), 40);
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("c"));
    EXPECT_EQ(cache.totalCost(), 80u);
    EXPECT_EQ(cache.name(), "pictures");
}

TEST(CacheTest, CostsAddUpAcrossReplacementsRemovalsAndLimitChanges) {
    Entries cache;
    cache.setObject("a", value(1), 30);
    cache.setObject("a", value(2), 50); // replaces, does not add
    EXPECT_EQ(cache.totalCost(), 50u);
    EXPECT_EQ(*cache.objectForKey("a"), 2);
    cache.setObject("b", value(3), 500); // no limit yet
    EXPECT_EQ(cache.count(), 2u);
    cache.setTotalCostLimit(100); // lowering the limit evicts at once
    EXPECT_FALSE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b")) << "an entry dearer than the limit is not kept";
    EXPECT_EQ(cache.totalCost(), 0u);
    cache.setObject("c", value(4), 10);
    cache.removeObjectForKey("c");
    cache.removeObjectForKey("missing");
    EXPECT_EQ(cache.totalCost(), 0u);
    EXPECT_EQ(cache.objectForKey("c"), nullptr);
}

TEST(CacheTest, AnEvictedValueStaysAliveForItsHolder) {
    Entries cache;
    cache.setTotalCostLimit(10);
    cache.setObject("a", value(7), 10);
    auto held = cache.objectForKey("a");
    cache.setObject("b", value(8), 10);
    EXPECT_FALSE(cache.contains("a"));
    EXPECT_EQ(*held, 7);
}

TEST(CacheTest, WritersAndReadersOnManyThreadsKeepTheCostWithinTheLimit) {
    Entries cache;
    cache.setTotalCostLimit(1000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                const auto key = std::to_string((i * 7 + t) % 50);
                if (i % 3 == 0) {
                    cache.setObject(key, value(i), std::size_t(10 + i % 90));
                } else if (auto v = cache.objectForKey(key)) {
                    EXPECT_GE(*v, 0);
                }
                if (i % 97 == 0) cache.removeObjectForKey(key);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(cache.totalCost(), 1000u);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

} // namespace
