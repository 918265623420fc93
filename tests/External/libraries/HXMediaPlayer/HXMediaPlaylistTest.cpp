#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlaylist.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<HXMediaFile::Ptr> threeItems() {
    std::vector<HXMediaFile::Ptr> items;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        items.push_back(HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(std::string("/v/") + name)));
    return items;
}

} // namespace

TEST(HXMediaFile, TitleFallsBackToTheAddressAndTimesReadAsClockText) {
    auto file = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath("/videos/movie.mp4"), 75.9);
    EXPECT_EQ(file->title(), "movie.mp4");
    EXPECT_EQ(file->sourceType(), HXMediaSourceTypeDefault);
    EXPECT_EQ(file->duration(), 0);
    EXPECT_FALSE(file->userInfo());
    EXPECT_EQ(file->lastPlaybackTimeString(), "01:15");
    file->setLastPlaybackTime(3725);
    EXPECT_EQ(file->lastPlaybackTimeString(), "1:02:05");
    file->setTitle("Holiday");
    EXPECT_EQ(file->title(), "Holiday");

    auto remote = HXMediaFile::mediaWithURL(fnd::URL::parse("http://127.0.0.1/a/clip%20one.avi"), 0, nullptr,
                                            HXMediaSourceTypeFFMpeg);
    EXPECT_EQ(remote->title(), "clip%20one.avi");
    EXPECT_EQ(remote->sourceType(), HXMediaSourceTypeFFMpeg);
    EXPECT_EQ(HXMediaFile::mediaWithURL(std::nullopt)->title(), "");
}

TEST(HXMediaPlaylist, StepsThroughTheEndByRepeatMode) {
    struct Case {
        std::int32_t repeat;
        std::int32_t afterLastNext;     // next() from the last index
        std::int32_t afterLastFinished; // nextFromMediaFinishing() from the last index
    } cases[] = {
        {HXMediaRepeatModeNone, -1, -1},
        {HXMediaRepeatModeAll, 0, 0},
        {HXMediaRepeatModeOne, 0, 2},
        {7, 3, 3}, // an unknown mode stays past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        HXMediaPlaylist list(threeItems());
        list.setRepeatMode(c.repeat);
        list.setCurrentIndex(2);
        list.next();
        EXPECT_EQ(list.currentIndex(), c.afterLastNext);
        list.setCurrentIndex(2);
        list.nextFromMediaFinishing();
        EXPECT_EQ(list.currentIndex(), c.afterLastFinished);
    }

    HXMediaPlaylist list(threeItems());
    list.setCurrentIndex(2);
    list.next();
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_FALSE(list.currentItem());
    list.next(); // after the end the list starts again
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.currentItem(), list.items()[0]);
}

TEST(HXMediaPlaylist, PreviousNeverWrapsAndCurrentItemIsBounded) {
    HXMediaPlaylist list(threeItems());
    for (std::int32_t start : {0, -1, 1}) {
        list.setCurrentIndex(start);
        list.previous();
        EXPECT_EQ(list.currentIndex(), 0);
    }
    list.setCurrentIndex(3);
    EXPECT_FALSE(list.currentItem());

    HXMediaPlaylist empty({});
    for (std::int32_t index : {-1, 0, 1, 100}) {
        empty.setCurrentIndex(index);
        EXPECT_FALSE(empty.currentItem()) << index;
    }
}

TEST(HXMediaPlaylist, ShuffleKeepsTheCurrentItemAndTheSameItems) {
    HXMediaPlaylist list(threeItems());
    auto b = list.items()[1];
    list.setCurrentIndex(1);
    EXPECT_FALSE(list.shuffledItems());
    for (int round = 0; round < 10; ++round) {
        list.setShuffleMode(HXMediaShuffleModeOn);
        ASSERT_TRUE(list.shuffledItems());
        EXPECT_EQ(list.currentItem(), b);
        EXPECT_EQ(list.shuffledItems()->at(std::size_t(list.currentIndex())), b);
        auto sorted = *list.shuffledItems(), items = list.items();
        std::sort(sorted.begin(), sorted.end());
        std::sort(items.begin(), items.end());
        EXPECT_EQ(sorted, items);
    }
    list.setShuffleMode(HXMediaShuffleModeOff);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(list.currentItem(), b);

    // Added items go into both lists; the index is left alone.
    auto d = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath("/v/d.mp4"));
    list.addItem(d);
    EXPECT_EQ(list.items().back(), d);
    EXPECT_EQ(list.shuffledItems()->size(), 4u);
    EXPECT_NE(std::find(list.shuffledItems()->begin(), list.shuffledItems()->end(), d),
              list.shuffledItems()->end());
    EXPECT_EQ(list.currentIndex(), 1);

    HXMediaPlaylist plain(threeItems());
    plain.addItems({d});
    EXPECT_EQ(plain.items().size(), 4u);
    EXPECT_FALSE(plain.shuffledItems());
}
