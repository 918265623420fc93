#pragma once
// One audio, video or subtitle track of a file on a streaming server, as the server's thumbnail
// reply lists it. A media item holds lists of them and the index chosen in each.

#include <optional>
#include <string>

struct FileStreamInfo {
    std::optional<std::string> streamID; // none for the "no subtitles" entry
    std::string locale;
    std::string descr;     // the text shown to the user
    std::string techDescr; // technical description
};
