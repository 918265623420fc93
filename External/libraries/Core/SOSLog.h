#pragma once
// The remote log console's client. This system sends no log lines to a console: every operation
// takes its arguments and does nothing, so the loggers that call it stay inert.

#include <string>

class SOSLog {
public:
    SOSLog() = delete;

    static void setGlobalLogLevel(int level);
    static void setIP(const std::string& address);
    static void connectTo(const std::string& address);
    static void setLogLevel(int level, const std::string& component);
    static void showLogLevel(bool level, bool componentName, bool lineNumber);
    static void logWithMessage(int level, const std::string& message, const std::string& file, int line);
    static void logFromFile(int level, const std::string& file, int line, const std::string& message);
};
