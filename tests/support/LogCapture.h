#pragma once
// Hears what the code logs at warning level and above while it lives, from any thread, and puts
// the level and the sink back when it goes.

#include "Platform/Foundation/Log.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture() : previousLevel_(fnd::logLevel()) {
        fnd::setLogLevel(fnd::LogLevel::Warning);
        previousSink_ = fnd::setLogSink([this](fnd::LogLevel, std::string_view, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(message);
        });
    }
    ~LogCapture() {
        fnd::setLogSink(previousSink_);
        fnd::setLogLevel(previousLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines heard since the last call.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    fnd::LogLevel previousLevel_;
    fnd::LogSink previousSink_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace testsupport
