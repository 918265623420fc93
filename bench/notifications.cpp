// Posting cost of the notification centre with many observers: every live vault item observes a
// few names, so a library of thousands of items means thousands of observers. The ratio of a post
// to 10,000 observers to the floor (calling 10,000 std::function objects) prints at the end.
#include "Platform/Foundation/NotificationCenter.h"

#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kObservers = 10'000;

// One name, every observer on it: the post reaches all 10,000.
void PostToTenThousandObserversOfOneName(benchmark::State& state) {
    fnd::NotificationCenter center;
    std::vector<int> owners(kObservers);
    long calls = 0;
    for (int& owner : owners)
        center.addObserver(&owner, "Tick", nullptr, [&calls](const fnd::Notification&) { ++calls; });
    fnd::Notification tick{"Tick", nullptr, {}};
    for (auto _ : state)
        center.post(tick);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kObservers);
}
BENCHMARK(PostToTenThousandObserversOfOneName);

// 10,000 observers over 1,000 names: the post reaches the 10 of its name.
void PostOneNameAmongThousand(benchmark::State& state) {
    fnd::NotificationCenter center;
    std::vector<int> owners(kObservers);
    long calls = 0;
    for (int i = 0; i < kObservers; ++i)
        center.addObserver(&owners[i], "Name " + std::to_string(i % 1000), nullptr,
                           [&calls](const fnd::Notification&) { ++calls; });
    fnd::Notification one{"Name 617", nullptr, {}};
    for (auto _ : state)
        center.post(one);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(PostOneNameAmongThousand);

// The same with the name built per post, as most callers post (name text and empty user info).
void PostByNameAmongThousand(benchmark::State& state) {
    fnd::NotificationCenter center;
    std::vector<int> owners(kObservers);
    long calls = 0;
    for (int i = 0; i < kObservers; ++i)
        center.addObserver(&owners[i], "Name " + std::to_string(i % 1000), nullptr,
                           [&calls](const fnd::Notification&) { ++calls; });
    for (auto _ : state)
        center.post("Name 617");
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(PostByNameAmongThousand);

// An item appearing and going away while 10,000 others observe: add three observers, remove them.
void AddAndRemoveAmongTenThousand(benchmark::State& state) {
    fnd::NotificationCenter center;
    std::vector<int> owners(kObservers);
    for (int i = 0; i < kObservers; ++i)
        center.addObserver(&owners[i], "Name " + std::to_string(i % 1000), nullptr,
                           [](const fnd::Notification&) {});
    int item = 0;
    for (auto _ : state) {
        center.addObserver(&item, "Name 1", nullptr, [](const fnd::Notification&) {});
        center.addObserver(&item, "Name 2", nullptr, [](const fnd::Notification&) {});
        center.addObserver(&item, "Name 3", nullptr, [](const fnd::Notification&) {});
        center.removeObserver(&item);
    }
}
BENCHMARK(AddAndRemoveAmongTenThousand);

// The floor: calling 10,000 std::function objects in a vector, with nothing else.
void BaselineCallTenThousandFunctions(benchmark::State& state) {
    long calls = 0;
    std::vector<std::function<void(const fnd::Notification&)>> blocks(
        kObservers, [&calls](const fnd::Notification&) { ++calls; });
    fnd::Notification tick{"Tick", nullptr, {}};
    for (auto _ : state)
        for (const auto& block : blocks)
            block(tick);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kObservers);
}
BENCHMARK(BaselineCallTenThousandFunctions);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runInterleavedWithRatios(
        argc, argv, {{"PostToTenThousandObserversOfOneName", "BaselineCallTenThousandFunctions"}});
}
