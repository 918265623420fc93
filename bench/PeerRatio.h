#pragma once
// Times per item that benchmarks record under a name, and the ratios between them, printed after
// the run: how far we are from a fair peer doing the same work in one process, and from the floor.
// Header-only; each benchmark program includes it once and calls printRatio from its main.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace benchpeer {

inline std::map<std::string, double>& secondsPerItem() {
    static std::map<std::string, double> table;
    return table;
}

// Measures the wall time of one benchmark run; on destruction records it per item under `name`.
// The last (longest) run of a benchmark is the one kept.
class Timer {
public:
    Timer(benchmark::State& state, std::string name, std::int64_t itemsPerIteration)
        : state_(state), name_(std::move(name)), items_(itemsPerIteration),
          start_(std::chrono::steady_clock::now()) {}
    ~Timer() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::int64_t items = std::int64_t(state_.iterations()) * items_;
        if (items > 0 && !state_.error_occurred()) secondsPerItem()[name_] = seconds / double(items);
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
    const auto& table = secondsPerItem();
    auto a = table.find(ours), b = table.find(peer);
    if (a == table.end() || b == table.end() || b->second <= 0) return;
    std::printf("%s: %s %.3f ms, %s %.3f ms per item: %.2fx\n", label.c_str(), ours.c_str(), a->second * 1e3,
                peer.c_str(), b->second * 1e3, a->second / b->second);
}

} // namespace benchpeer
