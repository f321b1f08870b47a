#include "shell/app/PooledThreads.h"

#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The pool's tasks that wait for one another, so that the pool runs each on a thread of its own.
class CGathering {
public:
    explicit CGathering(int count) : m_count(count) {}
    // Counts one more arrived and waits, up to the limit, for all of them.
    void Arrive() {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_allThere.notify_all();
        Wait(lock);
    }
    void WaitForAll() {
        std::unique_lock lock(m_mutex);
        Wait(lock);
    }

private:
    void Wait(std::unique_lock<std::mutex>& lock) {
        // A thread the system refused to make must not hold the others, or the start, for ever.
        m_allThere.wait_for(lock, std::chrono::seconds(30), [this] { return m_arrived >= m_count; });
    }

    const int m_count;
    std::mutex m_mutex;
    std::condition_variable m_allThere;
    int m_arrived = 0;
};

} // namespace

void MakePooledThreadsAhead() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    const auto gathering = std::make_shared<CGathering>(count);
    for (int task = 0; task < count; ++task)
        pool->start([gathering] { gathering->Arrive(); });
    // A task runs once its thread's event loop is made: when all have arrived, every loop is there.
    gathering->WaitForAll();
}
