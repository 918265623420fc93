#pragma once
// A parsed SubRip subtitle file: its cues in file order and an index by whole second, so the cue
// to show at a playback time costs one lookup and a walk over the cues of that second.
// Built once from its text; never changes afterwards, so it may be read from any thread.

#include "External/libraries/HXMediaPlayer/Media Player/SubtitleItem.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Subtitle {
public:
    explicit Subtitle(std::string srtText); // initWithSRTText:

    const std::string& rawSubtitleText() const { return rawSubtitleText_; }
    const std::vector<std::shared_ptr<SubtitleItem>>& items() const { return items_; }

    // The first cue, in file order, shown at `seconds` (show time <= seconds <= hide time), or null.
    std::shared_ptr<SubtitleItem> itemForTime(float seconds) const;

    // Cues longer than this are kept out of the per-second index (a damaged file can claim an end
    // time thousands of hours away) and checked on every lookup instead.
    static constexpr long long kMaxIndexedSeconds = 6 * 3600;

private:
    void parseSubRip();
    void addItem(double show, double hide, std::vector<std::string> lines);

    std::string rawSubtitleText_;
    std::vector<std::shared_ptr<SubtitleItem>> items_;
    std::unordered_map<long long, std::vector<std::shared_ptr<SubtitleItem>>> indexedItems_;
    std::vector<std::shared_ptr<SubtitleItem>> longItems_;
};
