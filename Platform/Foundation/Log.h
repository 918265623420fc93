#pragma once
// The one logging facility: a level, the component that speaks and a printf-style message, written
// as one line to standard error. The application logs warnings and errors; test programs are quiet.
// TAMBLOR_LOG=debug|info|warning|error|off overrides the level in either.
//
//     FND_LOG_WARNING("FFMoviePlayer", "no video stream in %s", path.c_str());
//
// The macros skip formatting (and the arguments' evaluation) below the level. Thread-safe.

#include <functional>
#include <string_view>

namespace fnd {

enum class LogLevel { Debug, Info, Warning, Error, Off };

// The level below which messages are dropped. The first read applies TAMBLOR_LOG if it is set.
LogLevel logLevel();
// Sets the level; TAMBLOR_LOG, when set, still wins so a developer can hear a quiet program.
void setLogLevel(LogLevel level);
inline bool logEnabled(LogLevel level) {
    return level != LogLevel::Off && level >= logLevel();
}

// Where lines go: standard error by default; a test may capture them. Returns the previous sink.
using LogSink = std::function<void(LogLevel level, std::string_view component, std::string_view message)>;
LogSink setLogSink(LogSink sink);

// Formats and writes one message regardless of the level; the macros check the level first.
void logMessage(LogLevel level, const char* component, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace fnd

#define FND_LOG(level, component, ...)                                                                       \
    do {                                                                                                     \
        if (::fnd::logEnabled(level)) ::fnd::logMessage((level), (component), __VA_ARGS__);                  \
    } while (0)
#define FND_LOG_DEBUG(component, ...) FND_LOG(::fnd::LogLevel::Debug, component, __VA_ARGS__)
#define FND_LOG_INFO(component, ...) FND_LOG(::fnd::LogLevel::Info, component, __VA_ARGS__)
#define FND_LOG_WARNING(component, ...) FND_LOG(::fnd::LogLevel::Warning, component, __VA_ARGS__)
#define FND_LOG_ERROR(component, ...) FND_LOG(::fnd::LogLevel::Error, component, __VA_ARGS__)
