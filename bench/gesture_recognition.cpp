// Recognising photo-password gestures as the lift-off handler does: 2,000 generated traces of 50
// to 500 points (loops both ways, strokes, triangles from each corner, scribbles) through the
// shape registry. Recognition runs on the main thread inside touch handling, so it has to fit in a
// frame with room to spare: besides the time per trace, "budget" gives it as a share of the 16.7 ms
// frame (0.06 means 6 % of a frame). The per-size runs show the cost growing with the trace.
#include "Classes/Model/Shapes/GestureShape.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Sandbox.h"

#include "BenchVault.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

// A small fixed generator, so every run measures the same traces.
struct Jitter {
    std::uint32_t state = 12345;
    double next(double amplitude) {
        state = state * 1664525u + 1013904223u;
        return ((state >> 8) / double(1u << 24) - 0.5) * 2 * amplitude;
    }
};

GestureShape::TouchPoints trace(int kind, int points, Jitter& jitter) {
    GestureShape::TouchPoints t;
    t.reserve(points);
    const double cx = 160 + jitter.next(40), cy = 220 + jitter.next(40), r = 50 + jitter.next(30);
    for (int i = 0; i < points; ++i) {
        const double u = double(i) / (points - 1);
        double x = 0, y = 0;
        switch (kind) {
        case 0: // loop, clockwise or not
        case 1: {
            const double a = 2 * std::numbers::pi * u * (kind == 0 ? 1 : -1);
            x = cx + r * std::sin(a);
            y = cy - r * std::cos(a);
            break;
        }
        case 2: // straight stroke
            x = cx - r + 2 * r * u;
            y = cy - r / 2 + r * u;
            break;
        case 3: { // triangle from its first corner
            const double corners[4][2] = {{cx - r, cy + r}, {cx, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}};
            const double s = u * 3;
            const int side = std::min(2, int(s));
            const double f = s - side;
            x = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * f;
            y = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * f;
            break;
        }
        default: // scribble
            x = cx + r * std::sin(u * 17) + jitter.next(20);
            y = cy + r * std::cos(u * 11) + jitter.next(20);
            break;
        }
        t.push_back({x + jitter.next(1.5), y + jitter.next(1.5)});
    }
    return t;
}

// 2,000 traces, point counts spread over [minPoints, maxPoints].
std::vector<GestureShape::TouchPoints> traces(int minPoints, int maxPoints) {
    Jitter jitter;
    std::vector<GestureShape::TouchPoints> all;
    all.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        const int points = minPoints + (maxPoints - minPoints) * (i % 10) / 9;
        all.push_back(trace(i % 5, points, jitter));
    }
    return all;
}

struct Setup {
    benchsupport::ScratchSandbox sandbox{"gesture-bench"};
    Setup() {
        Relaymark::sharedInstance(); // the remote properties, as a running application has them
    }
    ~Setup() {
        Relaymark::resetForTesting();
    }
};

void recognise(benchmark::State& state, int minPoints, int maxPoints) {
    static Setup setup;
    const auto all = traces(minPoints, maxPoints);
    int recognised = 0;
    for (auto _ : state) {
        for (const auto& t : all) {
            auto shape = GestureShape::shapeForTouches(t);
            recognised += shape != nullptr;
            benchmark::DoNotOptimize(shape);
        }
    }
    const double traceCount = double(all.size()) * state.iterations();
    state.SetItemsProcessed(static_cast<std::int64_t>(traceCount));
    state.counters["us_per_trace"] = benchmark::Counter(traceCount / 1e6, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
    state.counters["budget"] = benchmark::Counter(traceCount * kFrameSeconds, benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
    state.counters["recognised"] = double(recognised) / traceCount;
}

void BM_RecogniseMixed50To500(benchmark::State& state) { recognise(state, 50, 500); }
void BM_RecognisePoints(benchmark::State& state) {
    recognise(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
}

} // namespace

BENCHMARK(BM_RecogniseMixed50To500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecognisePoints)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
