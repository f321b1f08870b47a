#include "numerics/core/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class ParallelBlocksTest : public ::testing::Test {
protected:
    ~ParallelBlocksTest() override { CParallelBlocks::SetWorkerLimit(0); }
};

TEST_F(ParallelBlocksTest, EveryBlockRunsOnceAndIsReportedOnTheCallingThread) {
    for (const unsigned workers : {1u, 4u, 0u}) {
        CParallelBlocks::SetWorkerLimit(workers);
        const unsigned count = CParallelBlocks::GetWorkerCount();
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
                             if (block == 17)
                                 throw std::runtime_error("block 17");
                         },
                         [](size_t) { return true; }),
                     std::runtime_error);
    }
}

} // namespace
