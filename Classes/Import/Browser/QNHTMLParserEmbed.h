#pragma once
// Reads a page that embeds a player and answers the first address in it that holds "mp4".
// Fetches synchronously: call it off the main thread.

#include "Platform/Foundation/URL.h"

#include <optional>
#include <string>

class QNHTMLParserEmbed {
public:
    static constexpr double kFetchTimeout = 10.0;
    // Pages are read no further than this.
    static constexpr std::size_t kMaximumPageBytes = 16 * 1024 * 1024;

    std::optional<fnd::URL> parseURLString(const std::string& address);

    // The page at an address as text; none when it cannot be fetched or is too large.
    static std::optional<std::string> fetchText(const std::string& address);
};
