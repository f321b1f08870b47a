/*
 * Keeps one mutex-guarded table from window value to procedure and sends messages through the main
 * GUI queue. PostMessage looks the procedure up twice: when posting, to refuse an unknown window,
 * and again when the queued work runs, so a procedure replaced in between gets the message.
 * DeliverMessagesUntil drains that queue when called on its owner thread.
 */
#include "platform/gui_queue/WindowMessages.h"

#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kRound{5};

struct Procedures {
    std::mutex lock;
    std::map<uint32_t, WindowProcedure> byWindow;
};

Procedures& TheProcedures() {
    static Procedures procedures;
    return procedures;
}

// The window's procedure now, or empty: a message posted to a window that has gone is dropped.
WindowProcedure ProcedureOf(HWND window) {
    Procedures& procedures = TheProcedures();
    // The lock covers only the lookup and the copy; the caller runs the copy unlocked, so a
    // procedure may itself call SetWindowProcedure.
    std::lock_guard lock(procedures.lock);
    const auto found = procedures.byWindow.find(window.value);
    return found == procedures.byWindow.end() ? WindowProcedure() : found->second;
}

} // namespace

void SetWindowProcedure(HWND window, WindowProcedure procedure) {
    Procedures& procedures = TheProcedures();
    std::lock_guard lock(procedures.lock);
    if (procedure)
        procedures.byWindow[window.value] = std::move(procedure);
    else
        procedures.byWindow.erase(window.value);
}

bool PostMessage(HWND window, const MSG& message) {
    const std::shared_ptr<GuiQueue> queue = GuiQueue::Main();
    if (!queue || !ProcedureOf(window))
        return false;
    return queue->Post(message.message, [window, message] {
        if (const WindowProcedure procedure = ProcedureOf(window))
            procedure(message);
    });
}

bool DeliverMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::shared_ptr<GuiQueue> queue = GuiQueue::Main();
    const bool delivering = queue && queue->IsOwnerThread();
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Asked only after done, so a zero limit still returns true when done already holds. The
        // cast truncates: 0.9 ms left counts as none.
        if (left <= std::chrono::milliseconds::zero())
            return false;
        // A limit of 12 ms gives rounds of at most 5 ms, so done is asked again even when no
        // message comes.
        const auto round = std::min(left, kRound);
        if (delivering) {
            queue->WaitForMessage(round);
            queue->Drain();
        } else {
            std::this_thread::sleep_for(round);
        }
    }
    return true;
}

} // namespace platform
