/*
 * Keeps the two installed handlers and forwards requests to them on the GUI thread. Each call
 * copies its handler under the lock and runs the copy without it, so a handler may take long or
 * replace itself. Failures are logged to stderr and turned into a Cancel answer or a window
 * without controls.
 */
#include "platform/print/Printing.h"

#include "platform/Utf.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
PrintDialogHandler g_dialogHandler;
PrintingWindowHandler g_windowHandler;

// Leaves the new handler in place and returns the one it replaced.
template <class Handler> Handler Swap(Handler& installed, Handler handler) {
    std::lock_guard lock(g_lock);
    std::swap(installed, handler);
    return handler;
}

template <class Handler> Handler Installed(const Handler& installed) {
    std::lock_guard lock(g_lock);
    return installed;
}

void LogUnanswered(const char* what, const char* why) {
    std::fprintf(stderr, "[%s] %s not shown: %s\n", WideToUtf8(ApplicationName()).c_str(), what, why);
}

// Runs the work on the GUI thread; false, logged, when it could not run or failed there.
bool RunLogged(const char* what, const std::function<void()>& work) {
    try {
        if (RunOnGuiThread(work))
            return true;
        LogUnanswered(what, "the GUI thread's queue is closed");
    } catch (const std::exception& error) {
        LogUnanswered(what, error.what());
    } catch (...) {
        LogUnanswered(what, "the handler failed");
    }
    return false;
}

} // namespace

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler) {
    return Swap(g_dialogHandler, std::move(handler));
}

PrintDialogAnswer DoPrintDialog(const PrintDialogRequest& request) {
    const PrintDialogHandler handler = Installed(g_dialogHandler);
    if (!handler) {
        LogUnanswered("print dialog", "no print dialog handler");
        return {};
    }
    PrintDialogAnswer answer;
    // On failure a fresh Cancel answer is returned, not whatever the handler may have left in this
    // one.
    if (!RunLogged("print dialog", [&] { answer = handler(request); }))
        return {};
    return answer;
}

PrintingWindowHandler SetPrintingWindowHandler(PrintingWindowHandler handler) {
    return Swap(g_windowHandler, std::move(handler));
}

PrintingWindow::PrintingWindow(PrintingWindowRequest request) {
    const PrintingWindowHandler handler = Installed(g_windowHandler);
    // Without a handler, or when it fails, the controls stay empty, and Pump and the destructor do
    // nothing.
    if (handler)
        RunLogged("printing window", [&] { m_controls = handler(request); });
}

// RunLogged also catches what close throws; an exception leaving a destructor would end the
// program.
PrintingWindow::~PrintingWindow() {
    if (m_controls.close)
        RunLogged("printing window", m_controls.close);
}

// Calls pump directly, without RunLogged, so its exceptions reach the caller.
void PrintingWindow::Pump() const {
    if (m_controls.pump)
        m_controls.pump();
}

} // namespace platform
