#include "External/libraries/HXMediaPlayer/Library/Subtitles/SubtitleItem.h"

std::string SubtitleItem::textAsHTML() const {
    std::string html;
    for (const auto& line : lines_)
        html += "<br>" + line;
    return html;
}
