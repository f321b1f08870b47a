#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

void SetCurrentThreadIdlePriority() {
    const sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
}

} // namespace platform
