#pragma once
// What the z-drive driver's parts share: the process-wide locks of all stand z-drives, the time of the
// last position event, the record's places and the driver's worker threads.

#include "platform/wintypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zdrive {

// Truncated toward zero into the 32-bit range; NaN gives 0.
LONG Truncate(double value);

std::mutex& PositionLock();
std::mutex& ThresholdLock();

struct EventClock {
    std::mutex lock;
    double time = 0.0;
};
// Restarted by every focus-position event of any z-drive.
EventClock& LastPositionEvent();

// The lengths of the drive's state record, in order.
enum LengthIndex : size_t {
    kDevMaxLength,
    kDevMinLength,
    kUpperLength,
    kLowerLength,
    kPositionLength,
    kOffsetLength,
};

// A named thread at idle priority and whether it has run to its end.
struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
};
Worker StartWorker(const char* name, std::function<void()> body);
// Joins the thread; on the GUI thread its queue is delivered meanwhile, since the thread may be
// waiting for a decoupled receiver there.
void JoinWorker(Worker& worker);

} // namespace zdrive
