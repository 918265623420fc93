#include "External/libraries/Core/LogFormatter.h"

#include <cstdio>
#include <string_view>

namespace {

// The file name of a source path: "a/b/File.cpp" → "File.cpp"; trailing separators are ignored.
std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

} // namespace

LogFormatter::LogFormatter() : dateFormatter_("yyyy-MM-dd HH:mm:ss:SSS") {}

std::string LogFormatter::formatLogMessage(const LogMessage& message) {
    double since = message.timestamp.timeIntervalSince(lastDate_.value_or(fnd::Date{}));
    lastDate_ = message.timestamp;
    char interval[64];
    std::snprintf(interval, sizeof interval, "(+%2.2f) ", since);
    std::string line = dateFormatter_.stringFromDate(message.timestamp);
    line += interval;
    line += lastComponent(message.file);
    line += ':' + std::to_string(message.line) + '[' + message.threadID + "] " + message.message;
    return line;
}
