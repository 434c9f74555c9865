#pragma once
// A main() for benchmark programs whose speed goals are ratios between two
// benchmarks of the same run: the usual console table first, then one line
// per goal with the measured ratio, the limit and whether it is met.
//
//   int main(int argc, char** argv) {
//       return RunBenchmarksWithGoals(argc, argv, {{"stereo filters vs plain sections",
//                                                  "BM_Ours", "BM_Reference", 0.45}});
//   }
//
// With --benchmark_repetitions the medians are compared. The exit code is 0
// whether or not a goal is met: timings on a shared machine are no test.
//
// Goals measured in paired rounds (PairedRounds.h) report the median of the
// rounds' ratios and their range instead:
//
//   return RunBenchmarksWithPairedGoals(argc, argv, {{"equaliser vs its peer", "eq vs peer", 0.28}});

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "bench/support/PairedRounds.h"

struct BenchmarkGoal {
    const char* name;
    const char* measured;   // benchmark name
    const char* reference;  // benchmark name, measured in the same run
    double limit;           // the ratio measured / reference must not exceed
};

// Keeps each benchmark's CPU time per iteration (the median when repeated)
// while the console shows the usual table.
class GoalCollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    medians_[name] = run.GetAdjustedCPUTime();
                }
            } else {
                singles_[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark did not run.
    double TimeOf(const std::string& name) const {
        const auto median = medians_.find(name);
        if (median != medians_.end()) {
            return median->second;
        }
        const auto single = singles_.find(name);
        return single != singles_.end() ? single->second : 0;
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

// Runs the benchmarks the command line selects with the reporter; false when
// the command line holds arguments no one understands.
inline bool RunSelectedBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

inline int RunBenchmarksWithGoals(int argc, char** argv, std::initializer_list<BenchmarkGoal> goals) {
    GoalCollectingReporter reporter;
    if (!RunSelectedBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nGoals (ratio of CPU times measured in this run):\n");
    for (const BenchmarkGoal& goal : goals) {
        const double measured = reporter.TimeOf(goal.measured);
        const double reference = reporter.TimeOf(goal.reference);
        if (measured <= 0 || reference <= 0) {
            std::printf("  %-46s not measured (filtered out)\n", goal.name);
            continue;
        }
        const double ratio = measured / reference;
        std::printf("  %-46s %.3f  (goal <= %.2f: %s)\n", goal.name, ratio, goal.limit,
                    ratio <= goal.limit ? "met" : "NOT MET");
    }
    std::fflush(stdout);
    return 0;
}

struct PairedGoal {
    const char* name;
    const char* rounds;  // the name the benchmark gave RoundsOf
    double limit;        // the median ratio must not exceed
};

inline int RunBenchmarksWithPairedGoals(int argc, char** argv, std::initializer_list<PairedGoal> goals) {
    benchmark::ConsoleReporter reporter;
    if (!RunSelectedBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nGoals (median ratio of the paired rounds of this run; the range over the rounds):\n");
    for (const PairedGoal& goal : goals) {
        const PairedRounds& rounds = RoundsOf(goal.rounds);
        if (rounds.Count() == 0) {
            std::printf("  %-58s not measured\n", goal.name);
            continue;
        }
        const double median = rounds.Median();
        std::printf("  %-58s %.3f  (%.3f-%.3f over %d rounds; goal <= %.2f: %s)\n", goal.name, median,
                    rounds.Lowest(), rounds.Highest(), rounds.Count(), goal.limit,
                    median <= goal.limit ? "met" : "NOT MET");
    }
    std::fflush(stdout);
    return 0;
}
