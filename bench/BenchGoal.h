#pragma once
// The goal of a benchmark case against its baseline in the same run, in the run's context, where
// scripts/bench reads it: the case's wall time per iteration divided by the baseline's is to stay at
// most the limit, the two doing the same amount of work per iteration. A throughput goal of "at least f
// of the baseline" is a limit of 1 / f; the names are the cases' full names as the run reports them.

#include <benchmark/benchmark.h>

#include <string>

class BenchGoal {
public:
    BenchGoal(const char* benchmarkCase, const char* baseline, double limit) {
        benchmark::AddCustomContext(std::string("goal/") + benchmarkCase,
                                    std::string(baseline) + " " + std::to_string(limit));
    }
};

#define BENCH_GOAL_NAME2(line) s_benchGoal##line
#define BENCH_GOAL_NAME(line) BENCH_GOAL_NAME2(line)
// Registers the goal of a case at start-up.
#define BENCH_GOAL(benchmarkCase, baseline, limit)                                                           \
    [[maybe_unused]] static const BenchGoal BENCH_GOAL_NAME(__LINE__)(benchmarkCase, baseline, limit)
