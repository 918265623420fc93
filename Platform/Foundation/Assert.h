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

// An AssertionFailure that a throwing handler raised in work nobody waits for (asynchronous work on
// a queue's thread, a detached thread's block) ends that work only, and is passed here. The default
// logs it; test programs fail the running test.
using EscapedAssertionHandler = std::function<void(const AssertionFailure& failure)>;
EscapedAssertionHandler setEscapedAssertionHandler(EscapedAssertionHandler handler);
void assertionEscaped(const AssertionFailure& failure);

} // namespace fnd

#define FND_ASSERT(cond, message)                                                                            \
    do {                                                                                                     \
        if (!(cond)) ::fnd::assertionFailed((message), __FILE__, __LINE__);                                  \
    } while (0)
