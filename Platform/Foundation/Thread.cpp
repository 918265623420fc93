#include "Platform/Foundation/Thread.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"

#include <cstdio>
#include <pthread.h>
#include <thread>

namespace fnd {
namespace {

std::atomic<int> nextNumber{2}; // 1 is the main thread's

// Set for the life of each thread that has a handle. The main thread's is kept elsewhere, so it
// outlives thread-local destruction at exit.
thread_local std::shared_ptr<Thread> currentHandle;

std::shared_ptr<Thread>& mainHandle() {
    static auto* handle = new std::shared_ptr<Thread>([] {
        auto made = std::make_shared<Thread>(1);
        made->setName("main");
        return made;
    }());
    return *handle;
}

} // namespace

Thread::Thread(int number) : number_(number) {}

std::shared_ptr<Thread> Thread::detach(Block block) {
    auto handle = std::make_shared<Thread>(nextNumber++);
    std::thread([handle, block = std::move(block)] {
        currentHandle = handle;
        // The application's assertion handler aborts; one that throws instead (the test
        // programs') ends only this thread.
        try {
            block();
        } catch (const AssertionFailure& failure) {
            assertionEscaped(failure);
        }
    }).detach();
    return handle;
}

std::shared_ptr<Thread> Thread::current() {
    if (isMainThread()) return mainHandle();
    if (!currentHandle) currentHandle = std::make_shared<Thread>(nextNumber++);
    return currentHandle;
}

bool Thread::isMainThread() {
    return RunLoop::isMainThread();
}

void Thread::sleepFor(double seconds) {
    Clock::sleepUntil(Clock::now() + seconds);
}

std::string Thread::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void Thread::setName(std::string name) {
    // The system's copy (seen by debuggers) holds 15 bytes and can only be set from the thread
    // itself here; the full name stays in the handle.
    if (currentHandle.get() == this) pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

std::string Thread::description() const {
    char head[64];
    std::snprintf(head, sizeof head, "<Thread %p #%d", static_cast<const void*>(this), number_);
    std::string text = head;
    if (auto n = name(); !n.empty()) text += " '" + n + "'";
    return text + ">";
}

} // namespace fnd
