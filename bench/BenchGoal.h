#pragma once
// The goals of the benchmark cases, in the run's context, where scripts/bench reads them. A time goal
// compares a case with its baseline in the same run: the case's wall time per iteration divided by the
// baseline's is to stay at most the limit, the two doing the same amount of work per iteration (a
// throughput goal of "at least f of the baseline" is a limit of 1 / f). A counter goal bounds a ratio
// that the case measures itself and reports as a counter. The names are the cases' full names as the
// run reports them.

#include <benchmark/benchmark.h>

#include <string>

class BenchGoal {
public:
    BenchGoal(const char* benchmarkCase, const char* baseline, double limit) {
        benchmark::AddCustomContext(std::string("goal/") + benchmarkCase,
                                    std::string(baseline) + " " + std::to_string(limit));
    }
    // The comparison is ">=" or "<=".
    BenchGoal(const char* benchmarkCase, const char* counter, const char* comparison, double bound) {
        benchmark::AddCustomContext(std::string("counter-goal/") + benchmarkCase + "/" + counter,
                                    std::string(comparison) + " " + std::to_string(bound));
    }
};

#define BENCH_GOAL_NAME2(line) s_benchGoal##line
#define BENCH_GOAL_NAME(line) BENCH_GOAL_NAME2(line)
// Registers the time goal of a case at start-up.
#define BENCH_GOAL(benchmarkCase, baseline, limit)                                                           \
    [[maybe_unused]] static const BenchGoal BENCH_GOAL_NAME(__LINE__)(benchmarkCase, baseline, limit)
// Registers a goal on a counter of a case at start-up: BENCH_COUNTER_GOAL("BM_Case/1", "ratio", ">=", 0.1).
#define BENCH_COUNTER_GOAL(benchmarkCase, counter, comparison, bound)                                        \
    [[maybe_unused]] static const BenchGoal BENCH_GOAL_NAME(__LINE__)(benchmarkCase, counter, comparison,    \
                                                                      bound)
