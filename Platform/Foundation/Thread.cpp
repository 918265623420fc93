#include "Platform/Foundation/Thread.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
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

std::atomic<bool> ending{false};

// Every thread detach() started, until it is joined. Never destroyed: threads look it up on their
// way out, whenever that is.
struct Started {
    std::shared_ptr<Thread> handle;
    Thread::Block wake;
    std::thread thread;
    bool returned = false;
};
struct ThreadRegistry {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint64_t, Started> threads;
    std::uint64_t nextKey = 0;
    std::size_t running = 0;

    // Takes the threads that returned out of the registry, to be joined outside the lock.
    std::vector<std::thread> takeReturned() {
        std::vector<std::thread> done;
        for (auto it = threads.begin(); it != threads.end();) {
            if (it->second.returned) {
                done.push_back(std::move(it->second.thread));
                it = threads.erase(it);
            } else {
                ++it;
            }
        }
        return done;
    }
};

void endAtExit();

ThreadRegistry& threadRegistry() {
    static auto* made = [] {
        auto* r = new ThreadRegistry;
        // A program that returns without endAll() (a test program) still stops its threads
        // before the statics go, as far as a moment's wait allows.
        std::atexit(endAtExit);
        return r;
    }();
    return *made;
}

void joinAll(std::vector<std::thread>& threads) {
    for (auto& thread : threads)
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

} // namespace

Thread::Thread(int number) : number_(number) {}

std::shared_ptr<Thread> Thread::detach(Block block) {
    return detach(std::move(block), nullptr);
}

std::shared_ptr<Thread> Thread::detach(Block block, Block wake) {
    auto handle = std::make_shared<Thread>(nextNumber++);
    // A thread started while the process ends still runs (a last save may need one), but knows
    // at once that it should be brief.
    if (ending) handle->cancel();
    auto& r = threadRegistry();
    std::vector<std::thread> returned;
    {
        std::lock_guard lock(r.mutex);
        returned = r.takeReturned();
        const std::uint64_t key = r.nextKey++;
        Started& entry = r.threads[key];
        entry.handle = handle;
        entry.wake = std::move(wake);
        ++r.running;
        // Made under the lock, so the entry holds the thread before the thread can report back.
        entry.thread = std::thread([key, handle, block = std::move(block)]() mutable {
            currentHandle = handle;
            // The application's assertion handler aborts; one that throws instead (the test
            // programs') ends only this thread.
            try {
                block();
            } catch (const AssertionFailure& failure) {
                assertionEscaped(failure);
            }
            block = nullptr; // what the block holds goes while the process still stands
            currentHandle.reset();
            auto& r = threadRegistry();
            {
                std::lock_guard lock(r.mutex);
                r.threads[key].returned = true;
                --r.running;
            }
            r.changed.notify_all();
        });
    }
    joinAll(returned);
    return handle;
}

namespace {

std::vector<std::string> endAllThreads(double timeoutSeconds, bool runMainLoop) {
    auto& r = threadRegistry();
    std::vector<Thread::Block> wakers;
    {
        std::lock_guard lock(r.mutex);
        ending = true;
        for (auto& [key, entry] : r.threads) {
            entry.handle->cancel();
            if (entry.wake) wakers.push_back(entry.wake);
        }
    }
    for (auto& wake : wakers)
        wake();
    Clock::wakeSleepers();

    auto allReturned = [&r] {
        std::lock_guard lock(r.mutex);
        return r.running == 0;
    };
    if (runMainLoop && Thread::isMainThread()) {
        RunLoop::main().runUntil(allReturned, timeoutSeconds);
    } else {
        std::unique_lock lock(r.mutex);
        r.changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&r] { return r.running == 0; });
    }

    std::vector<std::thread> returned;
    std::vector<std::string> stuck;
    {
        std::lock_guard lock(r.mutex);
        returned = r.takeReturned();
        for (auto& [key, entry] : r.threads)
            stuck.push_back(entry.handle->description());
    }
    joinAll(returned);
    return stuck;
}

void endAtExit() {
    endAllThreads(1.0, false);
}

} // namespace

std::vector<std::string> Thread::endAll(double timeoutSeconds) {
    return endAllThreads(timeoutSeconds, true);
}

bool Thread::isEnding() {
    return ending;
}

std::size_t Thread::runningCount() {
    auto& r = threadRegistry();
    std::lock_guard lock(r.mutex);
    return r.running;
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
    // A cancelled thread is on its way out; a process that ends does not wait for its naps.
    if (currentHandle && currentHandle->isCancelled()) return;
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

#if defined(__SANITIZE_THREAD__)
// Libraries that are not built for ThreadSanitizer order their memory in ways it never sees, so
// what their own threads share looks raced. A race is passed over only when one of its stacks runs
// in one of them. This file is linked whenever threads are.
//  - FFmpeg: its frame threads and the reference counts of its buffers use C11 atomics, so every
//    frame a decoder thread hands back looks raced when it is freed.
//  - The text stack (Pango, fontconfig): Pango matches fonts on a thread of its own and hands the
//    patterns back through GLib's futex-based locks.
//  - cairo: it keeps freed patterns and paths in pools for reuse, handed over with its own atomics,
//    so a block one thread drew with and another reuses looks raced.
//  - Mesa's software renderer (the movie player's GL surface): its worker threads and its locks.
//  - cpp-httplib, the HTTP servers the tests start on loopback (no program of the application
//    links it): its worker threads report races inside the library alone, no frame of ours in
//    either stack.
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_suppressions() {
    return "race:libavcodec.so\nrace:libavutil.so\nrace:libavformat.so\nrace:libswscale.so\nrace:libswresample.so\n"
           "race:libpango\nrace:libfontconfig.so\nrace:libcairo.so\n"
           "race:swrast_dri.so\nrace:libcpp-httplib.so\n";
}
#endif
