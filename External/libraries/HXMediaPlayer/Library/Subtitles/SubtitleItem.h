#pragma once
// One cue of a SubRip file: when it shows, when it hides, and its text lines.

#include <string>
#include <vector>

class SubtitleItem {
public:
    SubtitleItem(double timeShowText, double timeHideText, std::vector<std::string> lines, int identifier)
        : timeShowText_(timeShowText), timeHideText_(timeHideText), lines_(std::move(lines)),
          identifier_(identifier) {}

    double timeShowText() const { return timeShowText_; }
    double timeHideText() const { return timeHideText_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // 1 for the first cue of the file, 2 for the next...; the numbers written in the file are ignored.
    int identifier() const { return identifier_; }

    // Every line preceded by a break: "<br>Hello<br>world"; "" without lines.
    std::string textAsHTML() const;

private:
    double timeShowText_ = 0;
    double timeHideText_ = 0;
    std::vector<std::string> lines_;
    int identifier_ = 0;
};
