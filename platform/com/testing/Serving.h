#pragma once
// Serving clients of other processes from a test's own GUI queue, drained by hand.

#include "platform/gui_queue/GuiQueue.h"

#include <functional>

namespace platform::com::testing {

// Runs the queue's messages until the condition holds; false when a minute passes first.
bool DrainUntil(GuiQueue& queue, const std::function<bool()>& condition);

} // namespace platform::com::testing
