#pragma once
// A wait of the GUI thread on workers that may send it work before they let it go on (a decoupled
// delivery, a box): on the main GUI queue's owner the sends are served while waiting, so that no worker
// waits on the waiter in turn; on any other thread it is a plain wait on the condition.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

// Returns once done holds (true) or the limit has passed (false). The lock is held on entry, on return
// and whenever done is asked; the condition is notified when done may have changed.
bool WaitServingGuiSends(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                         const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::milliseconds::max());

} // namespace platform
