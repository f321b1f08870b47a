/*
 * Exercises CParallelBlocks, which runs numbered blocks on several workers and reports each
 * finished block to a second callback on the calling thread. The tests cover completeness, early
 * stopping, exceptions, nested and concurrent runs, core affinity and use after a fork. A last
 * test checks that buffers from the cache-line allocator stay apart in memory.
 */
#include "numerics/core/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ParallelBlocksTest : public ::testing::Test {
protected:
    // The worker limit is static and outlives a test, so it is put back to 0, meaning no limit,
    // for whichever test comes next.
    ~ParallelBlocksTest() override { CParallelBlocks::SetWorkerLimit(0); }
};

TEST_F(ParallelBlocksTest, EveryBlockRunsOnceAndIsReportedOnTheCallingThread) {
    for (const unsigned workers : {1u, 4u, 0u}) {
        CParallelBlocks::SetWorkerLimit(workers);
        const unsigned count = CParallelBlocks::GetWorkerCount();
        // The run counters are atomic because workers increment them, while the reported counters
        // can be plain integers as long as reports come on the calling thread alone.
        std::vector<std::atomic<int>> runs(1000);
        std::vector<int> reported(runs.size(), 0);
        std::atomic<bool> workerInRange{true};
        const std::thread::id caller = std::this_thread::get_id();
        bool reportedOnCaller = true;
        EXPECT_TRUE(CParallelBlocks::Run(
            runs.size(), count,
            [&](size_t block, unsigned worker) {
                ++runs[block];
                workerInRange = workerInRange && worker < count;
            },
            [&](size_t block) {
                ++reported[block];
                reportedOnCaller = reportedOnCaller && std::this_thread::get_id() == caller;
                return true;
            }));
        for (size_t block = 0; block < runs.size(); ++block) {
            EXPECT_EQ(runs[block], 1) << block;
            EXPECT_EQ(reported[block], 1) << block;
        }
        EXPECT_TRUE(workerInRange);
        EXPECT_TRUE(reportedOnCaller);
    }
}

TEST_F(ParallelBlocksTest, WithoutALimitAThreadPinnedToSomeCoresGetsAWorkerForEachOfThem) {
    cpu_set_t allowed;
    // Process id 0 means the calling thread. Cores are picked from its allowed set, since pinning
    // to a core outside it could fail.
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    // On a thread of its own, so that the test's thread keeps its cores.
    for (const size_t pinned : {size_t(1), std::min<size_t>(2, cores.size())}) {
        unsigned workers = 0;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (size_t i = 0; i < pinned; ++i)
                CPU_SET(cores[i], &some);
            // If pinning fails, workers stays 0 and the expectation below reports it.
            if (sched_setaffinity(0, sizeof some, &some) == 0)
                workers = CParallelBlocks::GetWorkerCount();
        }).join();
        EXPECT_EQ(workers, pinned);
    }
}

TEST_F(ParallelBlocksTest, AFalseAnswerStopsHandingOutBlocks) {
    for (const unsigned workers : {1u, 4u}) {
        CParallelBlocks::SetWorkerLimit(workers);
        std::atomic<size_t> ran{0};
        size_t heard = 0;
        EXPECT_FALSE(CParallelBlocks::Run(
            100000, CParallelBlocks::GetWorkerCount(), [&](size_t, unsigned) { ++ran; },
            [&](size_t) { return ++heard < 10; }));
        EXPECT_EQ(heard, 10u);
        // Only the blocks already taken when the answer came still run.
        EXPECT_LT(ran.load(), 100000u);
    }
}

TEST_F(ParallelBlocksTest, AnExceptionOfABlockReachesTheCaller) {
    for (const unsigned workers : {1u, 4u}) {
        CParallelBlocks::SetWorkerLimit(workers);
        EXPECT_THROW(CParallelBlocks::Run(
                         50, CParallelBlocks::GetWorkerCount(),
                         [](size_t block, unsigned) {
                             // One block in the middle throws, so the exception has to reach the
                             // caller both from a single worker and from a run shared by four.
                             if (block == 17)
                                 throw std::runtime_error("block 17");
                         },
                         [](size_t) { return true; }),
                     std::runtime_error);
    }
}

TEST_F(ParallelBlocksTest, RunsFromInsideABlockAndFromSeveralThreadsAtOnceEachRunEveryBlock) {
    CParallelBlocks::SetWorkerLimit(4);
    constexpr size_t kOuter = 8, kInner = 200;
    const auto runNested = [&] {
        std::vector<std::atomic<int>> runs(kOuter * kInner);
        const bool done = CParallelBlocks::Run(
            kOuter, 4,
            [&](size_t outer, unsigned) {
                // The inner run starts while its outer block still occupies a worker. If it could
                // progress only on idle pool threads, eight outer blocks on four workers could
                // wait for each other forever.
                CParallelBlocks::Run(
                    kInner, 4, [&](size_t inner, unsigned) { ++runs[outer * kInner + inner]; },
                    [](size_t) { return true; });
            },
            [](size_t) { return true; });
        return done &&
               std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& n) { return n == 1; });
    };
    std::vector<int> answers(3, 0);
    {
        // The inner scope joins the threads when the vector is destroyed, so the answers are
        // complete before they are compared. Each thread writes its own element, which needs no
        // lock.
        std::vector<std::jthread> callers;
        for (int& answer : answers)
            callers.emplace_back([&] {
                for (int repeat = 0; repeat < 20; ++repeat)
                    answer += runNested() ? 1 : 0;
            });
    }
    // Each of the three callers must succeed in all 20 repeats.
    EXPECT_EQ(answers, std::vector<int>(3, 20));
}

TEST_F(ParallelBlocksTest, AForkedChildRunsEveryBlockOnThreadsOfItsOwn) {
    CParallelBlocks::SetWorkerLimit(4);
    const auto runAll = [] {
        std::vector<std::atomic<int>> runs(500);
        CParallelBlocks::Run(
            runs.size(), 4, [&](size_t block, unsigned) { ++runs[block]; }, [](size_t) { return true; });
        return std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& n) { return n == 1; });
    };
    ASSERT_TRUE(runAll()); // the pool's threads exist in this process
    // Only the thread that calls fork exists in the child, so pool threads started by the run
    // above are gone there, although the memory describing them was copied.
    const pid_t child = fork();
    if (child == 0)
        _exit(runAll() ? 0 : 1);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal fails the first condition, and one that missed a block exits with
    // 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Small buffers of the workers, grown the way a sorted window grows, never share a cache line.
TEST_F(ParallelBlocksTest, CacheLineBuffersOfSeveralWorkersShareNoLine) {
    std::vector<std::vector<uint16_t, TCCacheLineAllocator<uint16_t>>> buffers(8);
    // Pushing to the buffers in turn interleaves their reallocations, which gives small
    // neighbouring allocations the chance to land on one line.
    for (uint16_t value = 0; value < 25; ++value)
        for (auto& buffer : buffers)
            buffer.push_back(value);
    std::vector<std::pair<uintptr_t, uintptr_t>> lines;
    for (const auto& buffer : buffers) {
        const auto start = reinterpret_cast<uintptr_t>(buffer.data());
        EXPECT_EQ(start % 64, 0u);
        lines.emplace_back(start / 64, (start + buffer.capacity() * sizeof(uint16_t) - 1) / 64);
    }
    std::sort(lines.begin(), lines.end());
    // After sorting by first line, comparing neighbours is enough to show that no two ranges
    // overlap.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].second, lines[i].first);
}

} // namespace
