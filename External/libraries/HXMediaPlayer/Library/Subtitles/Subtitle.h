#pragma once
// A parsed SubRip subtitle file: its cues in file order and an index of the timeline, cut at every
// cue's show and hide time, that names the cue shown at each cut and between each two cuts. The cue
// to show at a playback time costs one binary search, and the index grows with the number of cues
// only, however long they last. Built once from its text; never changes afterwards, so it may be
// read from any thread.

#include "External/libraries/HXMediaPlayer/Library/Subtitles/SubtitleItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Subtitle {
public:
    explicit Subtitle(std::string srtText); // initWithSRTText:

    const std::string& rawSubtitleText() const { return rawSubtitleText_; }
    const std::vector<std::shared_ptr<SubtitleItem>>& items() const { return items_; }

    // The first cue, in file order, shown at `seconds` (show time <= seconds <= hide time), or null.
    std::shared_ptr<SubtitleItem> itemForTime(float seconds) const;

private:
    // A position in items_, or kNone.
    using Index = std::int32_t;
    static constexpr Index kNone = -1;

    void parseSubRip();
    void addItem(double show, double hide, std::vector<std::string> lines);
    void buildTimeline();

    std::string rawSubtitleText_;
    std::vector<std::shared_ptr<SubtitleItem>> items_;
    // The cuts in ascending order; at cut k, cueAtCut_[k] is shown, and after it, up to the next
    // cut, cueAfterCut_[k]. Times at single precision, as they are asked.
    std::vector<float> cuts_;
    std::vector<Index> cueAtCut_;
    std::vector<Index> cueAfterCut_;
};
