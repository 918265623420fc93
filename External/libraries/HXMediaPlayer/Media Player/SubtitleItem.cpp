#include "External/libraries/HXMediaPlayer/Media Player/SubtitleItem.h"

std::string SubtitleItem::textAsHTML() const {
    std::string html;
    for (const auto& line : lines_)
        html += "<br>" + line;
    return html;
}
