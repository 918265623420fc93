#pragma once
// The cue of a SubRip subtitle at the movie's time, drawn over the picture: lines centred near the
// bottom, in the subtitle colour with a dark shadow so they read on any picture, and kept above the
// transport controls while those show. The cue's styling tags (<i>, <b>, <u>, <font ...>) are not
// shown: a cue in italics throughout is drawn in an italic font, other tags are dropped. Between
// cues it shows nothing. It takes no touches. Main thread only.

#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <optional>
#include <string>

class HXMediaSubtitleView : public ui::View {
    FND_OBJECT()
public:
    // The colour a new account gives its subtitles (yellow).
    static constexpr const char* kDefaultColour = "fde465";

    explicit HXMediaSubtitleView(std::shared_ptr<const Subtitle> subtitle = nullptr);

    const std::shared_ptr<const Subtitle>& subtitle() const { return subtitle_; }
    void setSubtitle(std::shared_ptr<const Subtitle> subtitle);
    // Six hexadecimal digits; one that does not read as a colour leaves the colour as it was.
    void setColour(const std::string& hex);
    // Shows the cue at that time, or nothing; a cue already shown is not set again.
    void updateSubtitlesForTime(double seconds);
    const std::shared_ptr<SubtitleItem>& currentSubtitleItem() const { return current_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    // Where the controls showing over the picture begin (in this view's bounds), or none while
    // they are hidden: the cue ends above that line.
    void setControlsTop(std::optional<double> y);
    std::optional<double> controlsTop() const { return controlsTop_; }

    // The text a cue shows (its lines, one a line, without styling tags) and whether it is in
    // italics throughout.
    struct Shown {
        std::string text;
        bool italic = false;
    };
    static Shown shownText(const SubtitleItem& item);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<const Subtitle> subtitle_;
    std::shared_ptr<SubtitleItem> current_;
    std::shared_ptr<ui::Label> label_;
    std::optional<double> controlsTop_;
};
