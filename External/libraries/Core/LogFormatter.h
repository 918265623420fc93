#pragma once
// Diagnostic log lines: "2013-01-05 14:03:07:250(+1.50) FileStore.cpp:120[main] message", the
// time since the previous line in brackets. Nothing routes the system's logging through it yet.
// One instance per logger; use it from one thread at a time.

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"

#include <optional>
#include <string>

// One log message as a logger hands it to its formatter.
struct LogMessage {
    fnd::Date timestamp;
    std::string file; // the source file's path
    int line = 0;
    std::string threadID;
    std::string message;
};

class LogFormatter {
public:
    LogFormatter();

    // The formatted line; the message's timestamp becomes lastDate(). Against no previous line the
    // interval counts from the reference date (1 January 2001).
    std::string formatLogMessage(const LogMessage& message);

    const std::optional<fnd::Date>& lastDate() const { return lastDate_; }
    void setLastDate(std::optional<fnd::Date> date) { lastDate_ = date; }

private:
    fnd::DateFormatter dateFormatter_;
    std::optional<fnd::Date> lastDate_;
};
