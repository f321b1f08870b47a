#include "shell/app/ModalEnding.h"

#include "foundation/gui/DialogRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <utility>
#include <vector>

namespace {

// The loop of QApplication::exec; a deeper level is a loop that a handler runs.
constexpr int kMainLoopLevel = 1;
constexpr std::chrono::milliseconds kRecheck{50};

// Closes the modal windows shown now, and the dialogs whose callers wait in a loop as for a modal one;
// whether there was one. Each is closed once per call: a dialog whose Cancel keeps it open is not closed
// again and again here.
bool CloseModalWindows() {
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->isModal() || RunsBesideLiveWindows(*window)))
            shown.emplace_back(window);
    for (const QPointer<QWidget>& window : shown) {
        if (window.isNull() || !window->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else
            window->close();
    }
    return !shown.empty();
}

void EndOnceUnwound(std::function<void()> end, bool unwinding) {
    unwinding = CloseModalWindows() || unwinding;
    if (unwinding && QThread::currentThread()->loopLevel() > kMainLoopLevel) {
        QTimer::singleShot(kRecheck, qApp,
                           [end = std::move(end)]() mutable { EndOnceUnwound(std::move(end), true); });
        return;
    }
    end();
}

// Whether an ending waits already: a second request needs no second wait.
bool g_waiting = false;

void EndOnceNoLongerLasting(std::function<bool()> lasting, std::function<void()> end) {
    if (lasting()) {
        QTimer::singleShot(kRecheck, qApp, [lasting = std::move(lasting), end = std::move(end)]() mutable {
            EndOnceNoLongerLasting(std::move(lasting), std::move(end));
        });
        return;
    }
    g_waiting = false;
    EndOnceUnwound(std::move(end), true);
}

} // namespace

void EndOnceOver(std::function<bool()> lasting, std::function<void()> end) {
    if (g_waiting)
        return;
    g_waiting = true;
    EndOnceNoLongerLasting(std::move(lasting), std::move(end));
}

void EndOutsideModalLoops(std::function<void()> end) {
    EndOnceUnwound(std::move(end), false);
}
