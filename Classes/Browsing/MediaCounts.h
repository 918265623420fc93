#pragma once
// Counts of a browsing screen's items by kind. Filled by the screen's recount, read by the
// automatic view style.

#include <cstdint>

struct MediaCounts {
    std::int32_t totalCount = 0;
    std::int32_t pictureCount = 0;
    std::int32_t folderCount = 0;
    std::int32_t videoCount = 0;
    std::int32_t convertCount = 0;
    std::int32_t downloadCount = 0;

    bool operator==(const MediaCounts&) const = default;
};
