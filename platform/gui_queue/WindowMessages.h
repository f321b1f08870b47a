#pragma once
// Window messages to a window of the GUI thread: a window's procedure receives what is posted to it
// through the GUI thread's queue (as a TWAIN source posts its events to its owner window), and a
// thread that waits for such a message keeps delivering its queue meanwhile.

#include "platform/wintypes.h"

#include <chrono>
#include <functional>

namespace platform {

using WindowProcedure = std::function<void(const MSG& message)>;

// The procedure that receives the messages posted to the window; an empty one forgets the window.
void SetWindowProcedure(HWND window, WindowProcedure procedure);
// Queues the message for the window's procedure on the main GUI queue; false without that queue or
// without a procedure for the window.
bool PostMessage(HWND window, const MSG& message);

// Returns once done() holds (true) or the time is up (false). On the thread of the main GUI queue the
// queued messages are delivered meanwhile; elsewhere done() is asked again every few milliseconds.
bool DeliverMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

} // namespace platform
