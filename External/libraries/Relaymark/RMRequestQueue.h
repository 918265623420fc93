#pragma once
// The messaging client's outbox: one worker thread sends the queued requests one at a time, in
// order, at most one per second (timed on fnd::Clock), and tells each request's delegate on the
// main thread, waiting until it has been told before the next cycle. At most 26 requests wait.
//
// Any thread may queue. Pausing only adds a second's wait before each cycle; it is no gate.

#include "External/libraries/Relaymark/RMRequest.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class RMRequestQueue : public std::enable_shared_from_this<RMRequestQueue> {
public:
    static constexpr std::size_t kMaxWaiting = 26;

    // Starts the worker when not running; unpauses when running.
    void start();
    void pause() { paused_ = true; }
    // The worker ends after its current cycle.
    void stop();
    // As stop(), and returns once a send under way has ended (its delegate is then not told), so
    // nothing the worker does outlives what the caller takes away next.
    void stopAndWait();
    bool running() const { return running_; }
    bool paused() const { return paused_; }

    // False (and the request dropped) when 26 already wait.
    bool queueRequest(std::shared_ptr<RMRequest> request);
    std::size_t waitingCount() const;

private:
    void queueThread(std::uint64_t generation);

    mutable std::mutex requestLock_;
    std::condition_variable sendEnded_;
    std::deque<std::shared_ptr<RMRequest>> requests_;
    int sending_ = 0; // sends under way (an old worker may still end one), under requestLock_
    std::atomic<bool> running_{false};
    std::atomic<bool> paused_{false};
    std::atomic<std::uint64_t> generation_{0};
};
