#pragma once
// Times per item that benchmarks record under a name, and the ratios between them, printed after
// the run: how far we are from a fair peer doing the same work in one process, and from the floor.
// Header-only; each benchmark program includes it once and calls printRatio from its main.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchpeer {

// One run of a benchmark: its iterations and its seconds per item.
struct Run {
    std::int64_t iterations;
    double secondsPerItem;
};

inline std::map<std::string, std::vector<Run>>& recordedRuns() {
    static std::map<std::string, std::vector<Run>> table;
    return table;
}

// The seconds per item recorded under each name: the median of its measured runs. The library
// first runs a benchmark with a few iterations to choose how many to time; those short runs are
// left out by keeping only the runs of the largest iteration count (every repetition's).
inline std::map<std::string, double> secondsPerItem() {
    std::map<std::string, double> medians;
    for (const auto& [name, runs] : recordedRuns()) {
        std::int64_t most = 0;
        for (const Run& run : runs)
            most = std::max(most, run.iterations);
        std::vector<double> kept;
        for (const Run& run : runs)
            if (run.iterations == most) kept.push_back(run.secondsPerItem);
        std::sort(kept.begin(), kept.end());
        const std::size_t half = kept.size() / 2;
        medians[name] = kept.size() % 2 ? kept[half] : (kept[half - 1] + kept[half]) / 2;
    }
    return medians;
}

// Records one run of a benchmark timed by its own code: its iterations and seconds per item.
inline void record(const std::string& name, std::int64_t iterations, double secondsPerItem) {
    recordedRuns()[name].push_back({iterations, secondsPerItem});
}

// Measures the wall time of one benchmark run; on destruction records it per item under `name`.
class Timer {
public:
    Timer(benchmark::State& state, std::string name, std::int64_t itemsPerIteration)
        : state_(state), name_(std::move(name)), items_(itemsPerIteration),
          start_(std::chrono::steady_clock::now()) {}
    ~Timer() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::int64_t items = std::int64_t(state_.iterations()) * items_;
        if (items > 0 && !state_.error_occurred())
            record(name_, std::int64_t(state_.iterations()), seconds / double(items));
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    benchmark::State& state_;
    std::string name_;
    std::int64_t items_;
    std::chrono::steady_clock::time_point start_;
};

// "label: ours 1.23 ms, peer 1.10 ms per item, 1.12x"; nothing when either was not measured.
inline void printRatio(const std::string& label, const std::string& ours, const std::string& peer) {
    const auto table = secondsPerItem();
    auto a = table.find(ours), b = table.find(peer);
    if (a == table.end() || b == table.end() || b->second <= 0) return;
    std::printf("%s: %s %.3f ms, %s %.3f ms per item: %.2fx\n", label.c_str(), ours.c_str(), a->second * 1e3,
                peer.c_str(), b->second * 1e3, a->second / b->second);
}

} // namespace benchpeer
