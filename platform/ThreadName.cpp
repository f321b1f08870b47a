#include "platform/ThreadName.h"

#include <map>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

std::mutex g_namesLock;

// Never destroyed: a thread may still end after the exit handlers of a process that calls exit().
std::map<pid_t, std::string>& Names() {
    static auto& names = *new std::map<pid_t, std::string>;
    return names;
}

// Removes the thread's entry when the thread ends, so that a reused thread id starts unnamed.
struct NameEntry {
    pid_t tid = 0;
    ~NameEntry() {
        if (tid == 0)
            return;
        std::lock_guard lock(g_namesLock);
        Names().erase(tid);
    }
};
thread_local NameEntry t_entry;

} // namespace

void SetThreadName(std::string_view name) {
    const std::string full(name);
    pthread_setname_np(pthread_self(), full.substr(0, 15).c_str());
    std::lock_guard lock(g_namesLock);
    t_entry.tid = gettid();
    Names()[t_entry.tid] = full;
}

std::string GetThreadName() {
    std::lock_guard lock(g_namesLock);
    auto found = Names().find(gettid());
    return found == Names().end() ? std::string() : found->second;
}

} // namespace platform
