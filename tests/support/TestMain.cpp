// Entry point of every test program: assertions throw so tests can check their messages (one raised
// in asynchronous queue work fails the running test and ends only that work), and the
// sandbox lives in a directory of this run, never in the user's real data root; logging is quiet
// (TAMBLOR_LOG=debug brings it back).
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Thread.h"
#include "support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    fnd::setAssertionHandler(fnd::throwingAssertionHandler);
    fnd::setEscapedAssertionHandler([](const fnd::AssertionFailure& failure) {
#ifdef __SANITIZE_ADDRESS__
        // GoogleTest keeps per-thread state for a thread that reports a failure; a queue thread
        // that lives until the process ends still holds it then, which is no leak.
        __lsan::ScopedDisabler notALeak;
#endif
        ADD_FAILURE() << "assertion failed in work nobody waits for: " << failure.what();
    });
    fnd::setLogLevel(fnd::LogLevel::Off);
    testsupport::TempDir sandbox;
    fnd::Sandbox::configure(sandbox.file("home"));
    const int result = RUN_ALL_TESTS();
    // Work still queued when the last test ends may write into the sandbox: its threads end
    // first, as the application's do, or they would bring the removed folder back.
    for (const auto& thread : fnd::Thread::endAll(30))
        std::fprintf(stderr, "still running when the tests ended: %s\n", thread.c_str());
    return result;
}
