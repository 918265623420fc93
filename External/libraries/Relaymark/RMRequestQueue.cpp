#include "External/libraries/Relaymark/RMRequestQueue.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

void RMRequestQueue::start() {
    if (running_.exchange(true)) {
        paused_ = false;
        return;
    }
    std::uint64_t generation = ++generation_;
    auto self = shared_from_this();
    fnd::Thread::detach([self, generation] { self->queueThread(generation); });
}

void RMRequestQueue::stop() {
    running_ = false;
    // A worker asleep on the clock notices at its next wake-up; a new start() gets a new worker.
    ++generation_;
}

void RMRequestQueue::stopAndWait() {
    stop();
    std::unique_lock lock(requestLock_);
    sendEnded_.wait(lock, [this] { return sending_ == 0; });
}

bool RMRequestQueue::queueRequest(std::shared_ptr<RMRequest> request) {
    std::lock_guard guard(requestLock_);
    if (!request || requests_.size() >= kMaxWaiting) return false;
    requests_.push_back(std::move(request));
    return true;
}

std::size_t RMRequestQueue::waitingCount() const {
    std::lock_guard guard(requestLock_);
    return requests_.size();
}

void RMRequestQueue::queueThread(std::uint64_t generation) {
    fnd::Thread::current()->setName("RMRequestQueue");
    // A cancelled worker is one the process is ending.
    auto current = [&] { return running_ && generation_ == generation && !fnd::Thread::current()->isCancelled(); };
    while (current()) {
        if (paused_) {
            fnd::Thread::sleepFor(1.0);
            if (!current()) break;
        }
        std::shared_ptr<RMRequest> request;
        {
            // Checked under the lock stopAndWait() takes: a send begun here is one it waits for.
            std::lock_guard guard(requestLock_);
            if (!current()) break;
            if (!requests_.empty()) {
                request = std::move(requests_.front());
                requests_.pop_front();
                ++sending_;
            }
        }
        // The next cycle is timed from the end of this send, before the delegate hears of it, so a
        // listener that moves the clock on hearing the reply always lets the worker go on.
        double nextCycle = fnd::Clock::now() + 1.0;
        if (request) {
            request->perform();
            nextCycle = fnd::Clock::now() + 1.0;
            {
                std::lock_guard guard(requestLock_);
                --sending_;
            }
            sendEnded_.notify_all();
            if (!current()) break;
            fnd::performOnMainThreadAndWait([&request] { request->notifyDelegateSuccess(); });
        }
        fnd::Clock::sleepUntil(nextCycle);
    }
}
