#pragma once
// Waiting for work that other threads finish, the main loop turning meanwhile (they may hand work
// to it): as long as it takes. A test's own time bound fails a good test on a loaded machine, or
// lets a tear-down go on while the work still runs and writes into the test's folder; a test that
// would wait for ever is ended by ctest's time-out, which names it.

#include "Platform/Foundation/RunLoop.h"

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

namespace testsupport {

// Returns true (once `done` holds), for helpers that answer whether their wait ended.
inline bool turnMainLoopUntil(const std::function<bool()>& done) {
    return fnd::RunLoop::main().runUntil(done, std::numeric_limits<double>::infinity());
}

// Runs `work` on another thread while the main loop turns (the work may hand work to it), and
// returns once it has ended.
inline void runOffMain(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
    });
    turnMainLoopUntil([&] { return done.load(); });
    thread.join();
}

} // namespace testsupport
