#include "Platform/Foundation/PostAndWait.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace fnd {

void postAndWait(const std::function<void(std::function<void()>)>& post, const std::function<void()>& work) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr error;
    };
    // Owned by the job alone: it signals the waiter when the job goes away, run or not.
    struct Finisher {
        std::shared_ptr<Waiter> waiter;
        std::exception_ptr error;
        ~Finisher() {
            {
                std::lock_guard lock(waiter->mutex);
                waiter->error = std::move(error);
                waiter->done = true;
            }
            waiter->finished.notify_all();
        }
    };
    auto waiter = std::make_shared<Waiter>();
    auto finisher = std::make_shared<Finisher>();
    finisher->waiter = waiter;
    post([finisher, &work] {
        try {
            work();
        } catch (...) {
            finisher->error = std::current_exception();
        }
    });
    finisher.reset();

    std::exception_ptr error;
    {
        std::unique_lock lock(waiter->mutex);
        waiter->finished.wait(lock, [&] { return waiter->done; });
        error = std::move(waiter->error); // so that only this thread touches the exception from here on
    }
    if (error) std::rethrow_exception(error);
}

} // namespace fnd
