#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlaylist.h"

#include "External/libraries/Core/ArrayExtensions.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>

HXMediaPlaylist::HXMediaPlaylist(std::vector<HXMediaFile::Ptr> items) : items_(std::move(items)) {}

const std::vector<HXMediaFile::Ptr>& HXMediaPlaylist::listInUse() const {
    if (shuffleMode_ == HXMediaShuffleModeOn && shuffledItems_) return *shuffledItems_;
    return items_;
}

HXMediaFile::Ptr HXMediaPlaylist::currentItem() const {
    const auto& list = listInUse();
    // Compared unsigned, so -1 reads as past the end.
    if (std::uint32_t(currentIndex_) < list.size()) return list[std::uint32_t(currentIndex_)];
    return nullptr;
}

void HXMediaPlaylist::next() {
    ++currentIndex_;
    FND_LOG_DEBUG("HXMediaPlaylist", "index %i", currentIndex_);
    if (std::uint32_t(currentIndex_) < items_.size()) return;
    switch (repeatMode_) {
    case HXMediaRepeatModeNone:
        currentIndex_ = -1;
        break;
    case HXMediaRepeatModeAll:
    case HXMediaRepeatModeOne:
        currentIndex_ = 0;
        break;
    default:
        break; // an unknown mode leaves the index past the end
    }
}

void HXMediaPlaylist::previous() {
    currentIndex_ = std::max(currentIndex_ - 1, 0);
}

void HXMediaPlaylist::nextFromMediaFinishing() {
    if (repeatMode_ == HXMediaRepeatModeOne) return;
    next();
}

void HXMediaPlaylist::setShuffleMode(std::int32_t mode) {
    HXMediaFile::Ptr current = currentItem();
    shuffleMode_ = mode;
    if (mode == HXMediaShuffleModeOn) shuffle();
    if (!current) return;
    const auto& list = listInUse();
    auto found = std::find(list.begin(), list.end(), current);
    if (found != list.end()) currentIndex_ = std::int32_t(found - list.begin());
}

void HXMediaPlaylist::shuffle() {
    shuffledItems_ = items_;
    ::shuffle(*shuffledItems_);
}

void HXMediaPlaylist::addItem(const HXMediaFile::Ptr& item) {
    addItems({item});
}

void HXMediaPlaylist::addItems(const std::vector<HXMediaFile::Ptr>& items) {
    items_.insert(items_.end(), items.begin(), items.end());
    if (!shuffledItems_) return;
    shuffledItems_->insert(shuffledItems_->end(), items.begin(), items.end());
    ::shuffle(*shuffledItems_);
}
