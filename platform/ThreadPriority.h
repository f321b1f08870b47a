#pragma once
// Thread priorities are best effort: without the right to change its policy a thread keeps its own.

namespace platform {

// The calling thread runs only when nothing else wants the processor (SCHED_IDLE).
void SetCurrentThreadIdlePriority();

} // namespace platform
