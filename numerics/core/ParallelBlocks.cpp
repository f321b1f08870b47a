#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<unsigned> s_limit{0};

} // namespace

unsigned CParallelBlocks::GetWorkerCount() {
    const unsigned limit = s_limit.load();
    return limit ? limit : std::max(1u, std::thread::hardware_concurrency());
}

void CParallelBlocks::SetWorkerLimit(unsigned limit) {
    s_limit = limit;
}

bool CParallelBlocks::Run(size_t count, unsigned workerLimit,
                          const std::function<void(size_t, unsigned)>& run,
                          const std::function<bool(size_t)>& finished) {
    const unsigned workers = unsigned(std::min<size_t>(workerLimit, count));
    if (workers <= 1) {
        for (size_t block = 0; block < count; ++block) {
            run(block, 0);
            if (!finished(block))
                return false;
        }
        return true;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable done;
    std::deque<size_t> completed;
    std::exception_ptr failure;
    const auto work = [&](unsigned worker) {
        for (size_t block; !stop && (block = next++) < count;) {
            try {
                run(block, worker);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                completed.push_back(block);
            }
            done.notify_one();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            completed.push_back(count);
        }
        done.notify_one();
    };
    std::vector<std::jthread> threads;
    for (unsigned worker = 0; worker < workers; ++worker)
        threads.emplace_back(work, worker);
    bool proceeding = true;
    for (unsigned running = workers; running > 0;) {
        size_t block;
        {
            std::unique_lock<std::mutex> lock(mutex);
            done.wait(lock, [&] { return !completed.empty(); });
            block = completed.front();
            completed.pop_front();
        }
        if (block == count) {
            --running;
            continue;
        }
        if (proceeding && !stop && !finished(block)) {
            proceeding = false;
            stop = true;
        }
    }
    threads.clear();
    if (failure)
        std::rethrow_exception(failure);
    return proceeding;
}
