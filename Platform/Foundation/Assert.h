#pragma once
// Programming errors: FND_ASSERT(cond, "message") records the message in the crash report and
// aborts the application. Tests install a handler that throws fnd::AssertionFailure instead, so the
// message can be checked.

#include <functional>
#include <stdexcept>
#include <string>

namespace fnd {

struct AssertionFailure : std::logic_error {
    using std::logic_error::logic_error;
};

// Called with the assertion's message; the default writes the crash report and aborts.
using AssertionHandler = std::function<void(const std::string& message, const char* file, int line)>;

// Replaces the handler; returns the previous one.
AssertionHandler setAssertionHandler(AssertionHandler handler);
// The handler tests use: throws AssertionFailure(message).
void throwingAssertionHandler(const std::string& message, const char* file, int line);
// Writes the crash report (fnd::CrashReport) and returns; the default handler calls it, then aborts.
void reportingAssertionHandler(const std::string& message, const char* file, int line);

void assertionFailed(const std::string& message, const char* file, int line);

} // namespace fnd

#define FND_ASSERT(cond, message)                                                                            \
    do {                                                                                                     \
        if (!(cond)) ::fnd::assertionFailed((message), __FILE__, __LINE__);                                  \
    } while (0)
