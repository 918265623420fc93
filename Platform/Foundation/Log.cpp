#include "Platform/Foundation/Log.h"

#include "Platform/Foundation/Environment.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <strings.h>
#include <utility>

namespace fnd {
namespace {

std::optional<LogLevel> levelFromEnvironment() {
    std::optional<std::string> variable = environment::get("TAMBLOR_LOG");
    if (!variable) return std::nullopt;
    const char* text = variable->c_str();
    static constexpr std::pair<const char*, LogLevel> names[] = {{"debug", LogLevel::Debug},
                                                                 {"info", LogLevel::Info},
                                                                 {"warning", LogLevel::Warning},
                                                                 {"error", LogLevel::Error},
                                                                 {"off", LogLevel::Off}};
    for (const auto& [name, level] : names)
        if (strcasecmp(text, name) == 0) return level;
    return std::nullopt;
}

const std::optional<LogLevel>& environmentLevel() {
    static const std::optional<LogLevel> level = levelFromEnvironment();
    return level;
}

std::atomic<LogLevel>& currentLevel() {
    static std::atomic<LogLevel> level{environmentLevel().value_or(LogLevel::Warning)};
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Off:
        break;
    }
    return "";
}

std::mutex sinkMutex;
LogSink& sink() {
    static LogSink s;
    return s;
}

} // namespace

LogLevel logLevel() {
    return currentLevel().load(std::memory_order_relaxed);
}

void setLogLevel(LogLevel level) {
    currentLevel().store(environmentLevel().value_or(level), std::memory_order_relaxed);
}

LogSink setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex);
    return std::exchange(sink(), std::move(s));
}

void logMessage(LogLevel level, const char* component, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    while (!message.empty() && message.back() == '\n')
        message.pop_back();

    std::lock_guard lock(sinkMutex);
    if (sink()) {
        sink()(level, component, message);
        return;
    }
    std::fprintf(stderr, "%s: %s: %s\n", component, levelName(level), message.c_str());
}

} // namespace fnd
