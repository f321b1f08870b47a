#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<unsigned> s_limit{0};

// One run's blocks, handed out to its workers, and what the workers tell the calling thread. The calling
// thread is worker 0: it runs blocks too, and hears of the others' finished blocks between its own, so
// that it is woken only when it has run out of blocks.
class CBlockRun {
public:
    CBlockRun(size_t count, unsigned workers, const std::function<void(size_t, unsigned)>& run)
        : m_count(count), m_workers(workers), m_run(run) {}

    unsigned GetWorkers() const { return m_workers; }

    // A worker's share other than the calling thread's: blocks until none is left, then the end of the
    // worker.
    void Work(unsigned worker) {
        for (size_t block; TakeBlock(block);) {
            RunBlock(block, worker);
            Tell(block);
        }
        // Told under the lock: once the caller hears the last end, no worker touches the run again.
        Tell(m_count);
    }

    // On the calling thread: runs blocks as worker 0 and hears every finished block until every other
    // worker has ended.
    bool Lead(const std::function<bool(size_t)>& finished) {
        bool proceeding = true;
        unsigned running = m_workers - 1;
        const auto hear = [&](size_t block) {
            if (block == m_count)
                --running;
            else if (proceeding && !m_stop && !finished(block)) {
                proceeding = false;
                m_stop = true;
            }
        };
        std::deque<size_t> told;
        for (size_t block; TakeBlock(block);) {
            RunBlock(block, 0);
            hear(block);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                told.swap(m_completed);
            }
            for (; !told.empty(); told.pop_front())
                hear(told.front());
        }
        while (running > 0) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_told.wait(lock, [&] { return !m_completed.empty(); });
                told.swap(m_completed);
            }
            for (; !told.empty(); told.pop_front())
                hear(told.front());
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        return proceeding;
    }

private:
    bool TakeBlock(size_t& block) { return !m_stop && (block = m_next++) < m_count; }

    void RunBlock(size_t block, unsigned worker) {
        try {
            m_run(block, worker);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stop = true;
        }
    }

    void Tell(size_t block) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_completed.push_back(block);
        m_told.notify_one();
    }

    const size_t m_count;
    const unsigned m_workers;
    const std::function<void(size_t, unsigned)>& m_run;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_told;
    std::deque<size_t> m_completed;
    std::exception_ptr m_failure;
};

// Threads kept for the runs, so that a tool that runs many short steps does not start threads for each.
// One run uses them at a time; another run meanwhile (from another thread, or from inside a block)
// starts threads of its own.
class CWorkerPool {
public:
    static CWorkerPool& Instance() {
        static CWorkerPool pool;
        return pool;
    }

    ~CWorkerPool() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_threads.clear();
    }

    bool Run(CBlockRun& run, const std::function<bool(size_t)>& finished) {
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        // A child process forked from this one has none of the pool's threads.
        if (!busy || getpid() != m_process)
            return RunOnThreadsOfItsOwn(run, finished);
        while (m_threads.size() + 1 < run.GetWorkers())
            m_threads.emplace_back([this, worker = unsigned(m_threads.size()) + 1] { Serve(worker); });
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_run = &run;
            m_runWorkers = run.GetWorkers();
            ++m_generation;
        }
        m_wake.notify_all();
        return run.Lead(finished);
    }

    static bool RunOnThreadsOfItsOwn(CBlockRun& run, const std::function<bool(size_t)>& finished) {
        std::vector<std::jthread> threads;
        for (unsigned worker = 1; worker < run.GetWorkers(); ++worker)
            threads.emplace_back([&run, worker] { run.Work(worker); });
        const bool proceeding = run.Lead(finished);
        threads.clear();
        return proceeding;
    }

private:
    CWorkerPool() = default;

    void Serve(unsigned worker) {
        uint64_t seen = 0;
        for (;;) {
            CBlockRun* run = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
                if (m_quit)
                    return;
                seen = m_generation;
                // A run is alive for its own workers only: the caller waits for them alone.
                if (worker < m_runWorkers)
                    run = m_run;
            }
            if (run)
                run->Work(worker);
        }
    }

    const pid_t m_process = getpid();
    std::mutex m_busy;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    uint64_t m_generation = 0;
    CBlockRun* m_run = nullptr;
    unsigned m_runWorkers = 0;
    std::vector<std::jthread> m_threads;
};

} // namespace

unsigned CParallelBlocks::GetWorkerCount() {
    if (const unsigned limit = s_limit.load())
        return limit;
    // The cores this thread may run on (a process pinned to a few of them would otherwise crowd them with
    // a thread for every core of the machine).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return unsigned(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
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
    CBlockRun blocks(count, workers, run);
    return CWorkerPool::Instance().Run(blocks, finished);
}
