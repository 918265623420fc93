#pragma once
// The ordered list of items the player plays, with a current index, a shuffle mode and a repeat
// mode. The list in use is the shuffled one while shuffle is on, else the items in the caller's
// order; both always hold the same items. An index of -1 means the end was passed with repeat off.
// A plain data object of the main thread.

#include "External/libraries/HXMediaPlayer/Media Player/HXMediaFile.h"

#include <cstdint>
#include <optional>
#include <vector>

enum HXMediaRepeatMode : std::int32_t {
    HXMediaRepeatModeNone = 0,
    HXMediaRepeatModeAll = 1,
    HXMediaRepeatModeOne = 2,
};

enum HXMediaShuffleMode : std::int32_t {
    HXMediaShuffleModeOff = 0,
    HXMediaShuffleModeOn = 1,
};

class HXMediaPlaylist {
public:
    explicit HXMediaPlaylist(std::vector<HXMediaFile::Ptr> items);

    // The item at the current index of the list in use; null at -1 or past the end.
    HXMediaFile::Ptr currentItem() const;

    // One step on; past the end: -1 with repeat off, back to 0 with either repeat.
    void next();
    // One step back, never below 0.
    void previous();
    // An item played to its end: repeat one keeps it, anything else is next().
    void nextFromMediaFinishing();

    // Switching shuffle on makes a fresh order; the current item stays current in either list.
    void setShuffleMode(std::int32_t mode);
    void shuffle();
    void setRepeatMode(std::int32_t mode) { repeatMode_ = mode; }
    void setCurrentIndex(std::int32_t index) { currentIndex_ = index; }

    // Appends to both lists, then puts the shuffled list in a new order; the index stays.
    void addItem(const HXMediaFile::Ptr& item);
    void addItems(const std::vector<HXMediaFile::Ptr>& items);

    const std::vector<HXMediaFile::Ptr>& items() const { return items_; }
    // None until shuffle was first switched on.
    const std::optional<std::vector<HXMediaFile::Ptr>>& shuffledItems() const { return shuffledItems_; }
    std::int32_t currentIndex() const { return currentIndex_; }
    std::int32_t repeatMode() const { return repeatMode_; }
    std::int32_t shuffleMode() const { return shuffleMode_; }

private:
    const std::vector<HXMediaFile::Ptr>& listInUse() const;

    std::vector<HXMediaFile::Ptr> items_;
    std::optional<std::vector<HXMediaFile::Ptr>> shuffledItems_;
    std::int32_t currentIndex_ = 0;
    std::int32_t repeatMode_ = HXMediaRepeatModeNone;
    std::int32_t shuffleMode_ = HXMediaShuffleModeOff;
};
