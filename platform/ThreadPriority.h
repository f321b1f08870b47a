#pragma once
// Thread priorities are best effort: without the right to change its policy a thread keeps its own.

namespace platform {

// The calling thread runs only when nothing else wants the processor (SCHED_IDLE).
void SetCurrentThreadIdlePriority();

// A priority on the Windows scale (-15 idle, -2 lowest .. 2 highest) for the calling thread: -15 and
// below as SCHED_IDLE, the others as nice values of the thread (five per step, above normal lowering
// the nice value, which needs the right to do so).
void SetCurrentThreadPriority(int priority);

} // namespace platform
