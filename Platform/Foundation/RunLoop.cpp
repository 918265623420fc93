#include "Platform/Foundation/RunLoop.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/PostAndWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fnd {
namespace {

constexpr double kMinimumRepeatInterval = 0.0001;
constexpr double kNoDeadline = std::numeric_limits<double>::infinity();
// How often runUntil() looks at its predicate while nothing wakes the loop.
constexpr double kPredicatePollSeconds = 0.005;

// Scheduled items are ordered by due time, then by the order they were scheduled in.
using Key = std::pair<double, std::uint64_t>;

double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::steady_clock::time_point steadyTimePoint(double seconds) {
    using namespace std::chrono;
    return steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds)));
}

} // namespace

struct Timer::State {
    std::weak_ptr<RunLoop::State> loop;
    double interval = 0;
    bool repeats = false;
    std::atomic<bool> valid{true};
    std::atomic<double> fireTime{0};

    std::mutex blockMutex;
    // Shared so that a block running while the timer is invalidated stays alive until it returns.
    std::shared_ptr<Block> block;

    // Guarded by the loop's mutex: where the timer sits in the loop's schedule, if it does.
    bool scheduled = false;
    Key key;
};

struct RunLoop::State {
    struct Entry {
        std::shared_ptr<Timer> timer; // a timer, or else a delayed call:
        const void* target = nullptr;
        std::string selector;
        Value argument;
        std::function<void()> work;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::map<Key, Entry> schedule;
    std::uint64_t nextSeq = 0;
    std::uint64_t wakeups = 0; // bumped by everything a waiting loop must look at
    bool stopRequested = false;

    bool isMain = false;
    std::thread::id owner = std::this_thread::get_id();

    Key insertLocked(double time, Entry entry) {
        Key key{time, nextSeq++};
        schedule.emplace(key, std::move(entry));
        ++wakeups;
        return key;
    }

    bool runsOnCurrentThread() const {
        return isMain ? RunLoop::isMainThread() : owner == std::this_thread::get_id();
    }

    // Waits until work is queued, something is due, stop() is called or something else wakes the
    // loop (a clock change), at most until `realDeadline` on the steady clock.
    void waitForWork(double realDeadline) {
        std::unique_lock lock(mutex);
        if (!queue.empty() || stopRequested) return;
        double until = realDeadline;
        if (!schedule.empty()) {
            const double first = schedule.begin()->first.first;
            const double now = Clock::now();
            if (first <= now) return;
            if (!Clock::isManual()) until = std::min(until, steadyNow() + (first - now));
        }
        const auto seen = wakeups;
        auto woken = [&] { return wakeups != seen; };
        if (until == kNoDeadline)
            wake.wait(lock, woken);
        else
            wake.wait_until(lock, steadyTimePoint(until), woken);
    }

    // Takes every entry out of the schedule; the caller destroys them outside the lock.
    std::map<Key, Entry> takeScheduleLocked() {
        for (auto& [key, entry] : schedule)
            if (entry.timer) entry.timer->state_->scheduled = false;
        return std::exchange(schedule, {});
    }
};

namespace {

// Every live loop, so that a move of the manual clock wakes the ones waiting for their timers.
struct LoopRegistry {
    std::mutex mutex;
    std::set<RunLoop::State*> loops;
};

LoopRegistry& registry() {
    static LoopRegistry* r = [] {
        auto* made = new LoopRegistry; // never destroyed: loops of other threads outlive statics
        Clock::addChangeObserver([made] {
            std::lock_guard lock(made->mutex);
            for (auto* loop : made->loops) {
                {
                    std::lock_guard loopLock(loop->mutex);
                    ++loop->wakeups;
                }
                loop->wake.notify_all();
            }
        });
        return made;
    }();
    return *r;
}

void invalidateAll(std::map<Key, RunLoop::State::Entry>& entries) {
    for (auto& [key, entry] : entries)
        if (entry.timer) entry.timer->invalidate();
}

} // namespace

// ---- Timer ----

Timer::Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block) {
    return scheduled(RunLoop::current(), interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduled(RunLoop& loop, double interval, bool repeats, Block block) {
    auto state = std::make_shared<State>();
    state->loop = loop.state_;
    state->interval = repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(interval, 0.0);
    state->repeats = repeats;
    state->block = std::make_shared<Block>(std::move(block));
    auto timer = std::make_shared<Timer>(state);

    auto& loopState = *loop.state_;
    {
        std::lock_guard lock(loopState.mutex);
        const double time = Clock::now() + state->interval;
        state->fireTime = time;
        RunLoop::State::Entry entry;
        entry.timer = timer;
        state->key = loopState.insertLocked(time, std::move(entry));
        state->scheduled = true;
    }
    loopState.wake.notify_all();
    return timer;
}

void Timer::invalidate() {
    // Declared first so that it goes last: it may hold the loop's reference to this timer.
    std::map<Key, RunLoop::State::Entry>::node_type node;
    if (!state_->valid.exchange(false)) return;
    if (auto loop = state_->loop.lock()) {
        std::lock_guard lock(loop->mutex);
        if (state_->scheduled) {
            node = loop->schedule.extract(state_->key);
            state_->scheduled = false;
        }
    }
    std::shared_ptr<Block> block;
    {
        std::lock_guard lock(state_->blockMutex);
        block = std::move(state_->block);
    }
}

bool Timer::isValid() const {
    return state_->valid;
}
double Timer::interval() const {
    return state_->interval;
}
bool Timer::repeats() const {
    return state_->repeats;
}
double Timer::fireTime() const {
    return state_->fireTime;
}

void Timer::fire() {
    if (!isValid()) return;
    auto self = shared_from_this(); // the block may drop the last outside reference
    std::shared_ptr<Block> block;
    {
        std::lock_guard lock(state_->blockMutex);
        block = state_->block;
    }
    try {
        if (block && *block) (*block)(*this);
    } catch (...) {
        if (!state_->repeats) invalidate();
        throw;
    }
    if (!state_->repeats) invalidate();
}

// ---- RunLoop ----

RunLoop::RunLoop() : state_(std::make_shared<State>()) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.loops.insert(state_.get());
}

RunLoop::~RunLoop() {
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        r.loops.erase(state_.get());
    }
    std::deque<std::function<void()>> queue;
    std::map<Key, State::Entry> schedule;
    {
        std::lock_guard lock(state_->mutex);
        queue = std::move(state_->queue);
        schedule = state_->takeScheduleLocked();
    }
    invalidateAll(schedule);
}

RunLoop& RunLoop::main() {
    // Never destroyed: other threads may hand work to the main loop while statics are torn down.
    static RunLoop* loop = [] {
        auto* made = new RunLoop;
        made->state_->isMain = true;
        return made;
    }();
    return *loop;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    thread_local std::unique_ptr<RunLoop> loop;
    if (!loop) loop = std::make_unique<RunLoop>();
    return *loop;
}

bool RunLoop::isMainThread() {
    return ::gettid() == ::getpid();
}

void RunLoop::perform(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(work));
        ++state_->wakeups;
    }
    state_->wake.notify_all();
}

void RunLoop::performAndWait(const std::function<void()>& work) {
    if (state_->runsOnCurrentThread()) {
        work();
        return;
    }
    postAndWait([this](std::function<void()> job) { perform(std::move(job)); }, work);
}

void RunLoop::performAfterDelay(double delay, const void* target, std::string selector, Value argument,
                                std::function<void()> work) {
    State::Entry entry;
    entry.target = target;
    entry.selector = std::move(selector);
    entry.argument = std::move(argument);
    entry.work = std::move(work);
    {
        std::lock_guard lock(state_->mutex);
        state_->insertLocked(Clock::now() + std::max(delay, 0.0), std::move(entry));
    }
    state_->wake.notify_all();
}

void RunLoop::performAfterDelay(double delay, std::function<void()> work) {
    performAfterDelay(delay, nullptr, {}, {}, std::move(work));
}

namespace {

template <class Match> void cancelMatching(RunLoop::State& state, const void* target, Match match) {
    if (!target) return;
    std::vector<RunLoop::State::Entry> dropped; // destroyed outside the lock
    std::lock_guard lock(state.mutex);
    for (auto it = state.schedule.begin(); it != state.schedule.end();) {
        auto& entry = it->second;
        if (!entry.timer && entry.target == target && match(entry)) {
            dropped.push_back(std::move(entry));
            it = state.schedule.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void RunLoop::cancelPreviousPerformRequests(const void* target) {
    cancelMatching(*state_, target, [](const State::Entry&) { return true; });
}

void RunLoop::cancelPreviousPerformRequests(const void* target, std::string_view selector) {
    cancelMatching(*state_, target, [&](const State::Entry& e) { return e.selector == selector; });
}

void RunLoop::cancelPreviousPerformRequests(const void* target, std::string_view selector,
                                            const Value& argument) {
    cancelMatching(*state_, target,
                   [&](const State::Entry& e) { return e.selector == selector && e.argument == argument; });
}

void RunLoop::run() {
    auto& s = *state_;
    while (true) {
        runPending();
        {
            std::lock_guard lock(s.mutex);
            if (s.stopRequested) {
                s.stopRequested = false;
                return;
            }
        }
        s.waitForWork(kNoDeadline);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopRequested = true;
        ++state_->wakeups;
    }
    state_->wake.notify_all();
}

int RunLoop::runPending() {
    auto& s = *state_;
    const double now = Clock::now();
    std::uint64_t seqLimit;
    std::size_t queued;
    {
        std::lock_guard lock(s.mutex);
        seqLimit = s.nextSeq;
        queued = s.queue.size();
    }

    int ran = 0;
    // Queued work first, one item at a time, so that work queued meanwhile keeps its place and an
    // exception leaves the rest in the queue.
    for (std::size_t i = 0; i < queued; ++i) {
        std::function<void()> work;
        {
            std::lock_guard lock(s.mutex);
            if (s.queue.empty()) break;
            work = std::move(s.queue.front());
            s.queue.pop_front();
        }
        work();
        ++ran;
    }

    // Then what is due, earliest first; only what was scheduled before this pass began.
    while (true) {
        std::shared_ptr<Timer> timer;
        std::function<void()> work;
        {
            std::lock_guard lock(s.mutex);
            auto it = s.schedule.begin();
            while (it != s.schedule.end() && it->first.first <= now && it->first.second >= seqLimit)
                ++it;
            if (it == s.schedule.end() || it->first.first > now) break;
            auto node = s.schedule.extract(it);
            if (node.mapped().timer) {
                timer = node.mapped().timer;
                auto& ts = *timer->state_;
                ts.scheduled = false;
                if (ts.repeats && ts.valid) {
                    double next = node.key().first + ts.interval;
                    if (next <= now) next += std::floor((now - next) / ts.interval + 1) * ts.interval;
                    if (next <= now) next = now + ts.interval;
                    ts.fireTime = next;
                    ts.key = {next, s.nextSeq++};
                    ts.scheduled = true;
                    node.key() = ts.key;
                    s.schedule.insert(std::move(node));
                }
            } else {
                work = std::move(node.mapped().work);
            }
        }
        if (timer)
            timer->fire();
        else if (work)
            work();
        ++ran;
    }
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const double deadline = steadyNow() + std::max(timeoutSeconds, 0.0);
    while (true) {
        runPending();
        if (done()) return true;
        const double now = steadyNow();
        if (now >= deadline) return false;
        state_->waitForWork(std::min(deadline, now + kPredicatePollSeconds));
    }
}

void RunLoop::advance(double seconds) {
    FND_ASSERT(Clock::isManual(), "RunLoop::advance() needs the manual clock (Clock::useManualClock())");
    const double target = Clock::now() + std::max(seconds, 0.0);
    runPending();
    while (true) {
        double next;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->schedule.empty()) break;
            next = state_->schedule.begin()->first.first;
        }
        if (next > target) break;
        Clock::advanceTo(next);
        runPending();
    }
    Clock::advanceTo(target);
    runPending();
}

std::size_t RunLoop::scheduledCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->schedule.size();
}

void RunLoop::resetForTesting() {
    auto& s = *main().state_;
    std::deque<std::function<void()>> queue;
    std::map<Key, State::Entry> schedule;
    {
        std::lock_guard lock(s.mutex);
        queue = std::move(s.queue);
        s.queue.clear();
        schedule = s.takeScheduleLocked();
        s.stopRequested = false;
    }
    invalidateAll(schedule);
}

} // namespace fnd
