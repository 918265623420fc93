#include "External/libraries/Core/LogFormatter.h"

#include "Platform/Foundation/PathText.h"

#include <cstdio>

LogFormatter::LogFormatter() : dateFormatter_("yyyy-MM-dd HH:mm:ss:SSS") {}

std::string LogFormatter::formatLogMessage(const LogMessage& message) {
    double since = message.timestamp.timeIntervalSince(lastDate_.value_or(fnd::Date{}));
    lastDate_ = message.timestamp;
    char interval[64];
    std::snprintf(interval, sizeof interval, "(+%2.2f) ", since);
    std::string line = dateFormatter_.stringFromDate(message.timestamp);
    line += interval;
    line += fnd::text::lastPathComponent(message.file);
    line += ':' + std::to_string(message.line) + '[' + message.threadID + "] " + message.message;
    return line;
}
