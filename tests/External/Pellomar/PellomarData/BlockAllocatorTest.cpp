#include "External/Pellomar/PellomarData/BlockAllocator.h"

#include "External/libraries/MediaItems/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// An object that knows what it was made with, so one overwritten by a neighbour shows.
struct Marked {
    explicit Marked(int n) { bytes.fill(std::uint8_t(n)); }
    bool intact(int n) const {
        return std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return b == std::uint8_t(n); });
    }
    std::array<std::uint8_t, 440> bytes;
};

// Objects spanning many blocks, made on threads that end first, let go in a shuffled order on
// other threads: each keeps its bytes until it goes, and every block goes back (the leak checker
// of a sanitized run tells a block kept) without one freed under a live object (which the address
// checker tells).
TEST(BlockAllocator, ObjectsOutliveTheirThreadAndGoBackInAnyOrder) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::shared_ptr<Marked>> made(kThreads * kEach);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int n = t * kEach; n < (t + 1) * kEach; ++n)
                made[n] = std::allocate_shared<Marked>(BlockAllocator<Marked>(), n);
        });
    for (auto& thread : threads)
        thread.join();

    for (int n = 0; n < int(made.size()); ++n)
        ASSERT_TRUE(made[n]->intact(n)) << n;
    std::vector<int> order(made.size());
    for (int n = 0; n < int(order.size()); ++n)
        order[n] = n;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));

    // Half go on other threads, then the rest here, each survivor checked as its neighbours go.
    threads.clear();
    const auto half = order.size() / 2;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < half; i += kThreads)
                made[order[i]].reset();
        });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = half; i < order.size(); ++i) {
        ASSERT_TRUE(made[order[i]]->intact(order[i])) << order[i];
        made[order[i]].reset();
    }
}

// An item made in a block is a shared object like any other: it finds itself, and the weak
// references to it end with it.
TEST(BlockAllocator, ItemsKnowThemselves) {
    auto item = std::allocate_shared<File>(BlockAllocator<File>());
    EXPECT_EQ(item->sharedSelf<File>(), item);
    std::weak_ptr<File> watched = item;
    item.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
