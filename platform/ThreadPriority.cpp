#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kIdlePriority = -15;
constexpr int kNicePerStep = 5;

} // namespace

void SetCurrentThreadIdlePriority() {
    const sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
}

void SetCurrentThreadPriority(int priority) {
    if (priority <= kIdlePriority) {
        SetCurrentThreadIdlePriority();
        return;
    }
    // On Linux a nice value set for a thread id applies to that thread alone.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, -priority * kNicePerStep);
}

} // namespace platform
