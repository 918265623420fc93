#pragma once
// A benchmark main that prints, after the usual table, how each of our benchmarks compares with
// its fair peer and with the floor (the least any implementation must do):
//
//     ratio LoadAndSortByName_vault / LoadAndSortByName_floor = 1.31
//
// Times are wall-clock seconds per iteration (the median when repetitions are asked for), so
// benchmarks in different time units compare. A pair whose two sides did not both run (filtered
// out, or skipped) prints nothing; a benchmark that failed (a peer missing from the machine, say)
// is named again after the table, with its message, on the error output.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchsupport {

using RatioPairs = std::vector<std::pair<std::string, std::string>>;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does.
    explicit RatioReporter(RatioPairs pairs)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) {
                failures_[run.run_name.function_name] = run.error_message;
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& name = run.run_name.function_name;
            if (!median && medians_.count(name)) continue;
            if (median) medians_[name] = true;
            seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [ours, peer] : pairs_) {
            const auto a = seconds_.find(ours), b = seconds_.find(peer);
            if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) continue;
            std::printf("ratio %s / %s = %.2f\n", ours.c_str(), peer.c_str(), a->second / b->second);
        }
        std::fflush(stdout);
        for (const auto& [name, message] : failures_)
            std::fprintf(stderr, "FAILED: %s: %s\n", name.c_str(), message.c_str());
    }

private:
    RatioPairs pairs_;
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
    std::map<std::string, std::string> failures_;
};

// Whether `program` is on the PATH (or, given with a slash, exists and runs).
inline bool hasProgram(const std::string& program) {
    return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

// Runs a peer's shell command. When it fails (a peer missing, or refusing the work) the benchmark
// fails with the command's text, rather than timing whatever part of it ran; leave the loop then.
inline bool runPeer(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    state.SkipWithError(("the peer's command failed: " + command).c_str());
    return false;
}

// Fails the benchmark when one of the peer's programs is not on the machine; false then.
inline bool requirePeers(benchmark::State& state, std::initializer_list<const char*> programs) {
    for (const char* program : programs)
        if (!hasProgram(program)) {
            state.SkipWithError((std::string("the peer ") + program +
                                 " is not installed (scripts/bench installs scripts/packages-bench.txt)")
                                    .c_str());
            return false;
        }
    return true;
}

inline int runWithRatios(int argc, char** argv, RatioPairs pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

inline std::string loadAverage() {
    double load[3] = {};
    if (::getloadavg(load, 3) != 3) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

// For a peer run in the same program: its runs and ours alternate (unless the command line says
// otherwise), so a change of load falls on both, and the load before and after is printed.
inline int runInterleavedWithRatios(int argc, char** argv, RatioPairs pairs) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::string_view(argv[i]).starts_with("--benchmark_enable_random_interleaving");
    if (!given) args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::AddCustomContext("load average before", loadAverage());
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("load average after: %s\n", loadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
