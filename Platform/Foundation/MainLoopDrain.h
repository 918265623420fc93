#pragma once
// Waiting on the main thread for a serial queue whose work may itself wait for the main thread
// (a hand-back "and wait", a completion the work needs): the main loop runs while the work queued
// so far runs, however long that takes. The stops the application makes at its end use it.

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

#include <atomic>
#include <limits>
#include <memory>

namespace fnd {

// On the main thread, turns the main loop until everything queued on `queue` so far has run; on
// another thread, the queue's drain(). Once the process is ending, the queue's work is
// Thread::endAll()'s to wait for, and this returns.
inline void drainTurningMainLoop(DispatchQueue& queue) {
    if (!RunLoop::isMainThread() || !queue.isSerial() || &queue == DispatchQueue::main().get()) {
        queue.drain();
        return;
    }
    if (Thread::isEnding()) return;
    auto ran = std::make_shared<std::atomic<bool>>(false);
    queue.async([ran] { *ran = true; });
    RunLoop::main().runUntil([&] { return ran->load() || Thread::isEnding(); },
                             std::numeric_limits<double>::infinity());
}

} // namespace fnd
