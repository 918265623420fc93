#include "Platform/Foundation/Assert.h"

#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/Log.h"

#include <cstdlib>
#include <mutex>

namespace fnd {
namespace {

void abortingHandler(const std::string& message, const char* file, int line) {
    reportingAssertionHandler(message, file, line);
    std::abort();
}

std::mutex handlerMutex;
AssertionHandler& handler() {
    static AssertionHandler h = abortingHandler;
    return h;
}

void loggingEscapedHandler(const AssertionFailure& failure) {
    FND_LOG_ERROR("Assert", "assertion failed in work nobody waits for: %s", failure.what());
}

EscapedAssertionHandler& escapedHandler() {
    static EscapedAssertionHandler h = loggingEscapedHandler;
    return h;
}

} // namespace

AssertionHandler setAssertionHandler(AssertionHandler h) {
    std::lock_guard lock(handlerMutex);
    auto previous = std::move(handler());
    handler() = h ? std::move(h) : AssertionHandler(abortingHandler);
    return previous;
}

void throwingAssertionHandler(const std::string& message, const char*, int) {
    throw AssertionFailure(message);
}

void reportingAssertionHandler(const std::string& message, const char* file, int line) {
    std::string path = CrashReport::sharedInstance().writeReport(message, file, line);
    // Without a file the report itself went to standard error, message included.
    if (!path.empty())
        logMessage(LogLevel::Error, "Assert", "assertion failed: %s (%s:%d); crash report %s",
                   message.c_str(), file, line, path.c_str());
}

void assertionFailed(const std::string& message, const char* file, int line) {
    AssertionHandler h;
    {
        std::lock_guard lock(handlerMutex);
        h = handler();
    }
    h(message, file, line);
}

EscapedAssertionHandler setEscapedAssertionHandler(EscapedAssertionHandler h) {
    std::lock_guard lock(handlerMutex);
    auto previous = std::move(escapedHandler());
    escapedHandler() = h ? std::move(h) : EscapedAssertionHandler(loggingEscapedHandler);
    return previous;
}

void assertionEscaped(const AssertionFailure& failure) {
    EscapedAssertionHandler h;
    {
        std::lock_guard lock(handlerMutex);
        h = escapedHandler();
    }
    h(failure);
}

} // namespace fnd
