/*
 * Counts each thread's nested holds of one recursive mutex, so that work deferred under the lock
 * waits in a queue of its own thread until the outermost hold ends.
 */
#include "drivers/stand/StandLibraryLock.h"

#include "foundation/LErrorPtr.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

thread_local int t_depth = 0;
thread_local std::vector<std::function<void()>> t_deferred;

// A destructor cannot pass an error on: the deferred work's errors are already in the error list.
void RunDropping(const std::function<void()>& work) {
    try {
        work();
    } catch (const CLErrorPtr&) {
    } catch (const std::exception&) {
    }
}

} // namespace

StandLibraryLock::StandLibraryLock() {
    Lock().lock();
    ++t_depth;
}

StandLibraryLock::~StandLibraryLock() {
    --t_depth;
    Lock().unlock();
    if (t_depth > 0)
        return;
    // This thread no longer holds the mutex here. Each round swaps the whole queue out first, so
    // work that locks and defers again fills an empty queue instead of the vector being iterated.
    while (!t_deferred.empty()) {
        const std::vector<std::function<void()>> work = std::exchange(t_deferred, {});
        for (const auto& item : work)
            RunDropping(item);
    }
}

void StandLibraryLock::AfterRelease(std::function<void()> work) {
    if (t_depth > 0)
        t_deferred.push_back(std::move(work));
    else
        work();
}

bool StandLibraryLock::IsHeldByThisThread() {
    return t_depth > 0;
}
