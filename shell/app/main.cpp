// The program Quorvel.

#include "commands/cmd/SaveQuestion.h"
#include "commands/core/CommandLineInfoOstrel.h"
#include "render3d/core/MIVPaneWindow.h"
#include "render3d/scene/Renderer.h"
#include "shell/app/AppOstrel.h"
#include "shell/app/FailedPaints.h"
#include "shell/app/IdleStages.h"
#include "shell/app/ModalEnding.h"
#include "shell/app/PooledThreads.h"
#include "shell/app/QtHooks.h"
#include "shell/app/UiDriver.h"
#include "shell/frames/FrameMain.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <span>
#include <unistd.h>

namespace {

int g_termPipe[2] = {-1, -1};
// Whether the start is done and the program runs its loop: before, nothing of the user's is open yet.
bool g_running = false;

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_termPipe[1], &byte, 1);
}

// Input and posted work make the program busy again; the idle timer's own events do not.
bool IsIdleEndingEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

// No exception crosses Qt's event loop: one escaping a handler is logged and shown, and the loop goes on;
// one of a widget's paint is shown once until the widget paints again.
class CQuorvelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (IsIdleEndingEvent(event->type()))
            CAppOstrel::RestartIdleStages();
        bool handled = false;
        const auto deliver = [&] { handled = QApplication::notify(receiver, event); };
        if (event->type() == QEvent::Paint && receiver->isWidgetType())
            PaintShowingFailureOnce(*static_cast<QWidget*>(receiver), *static_cast<QPaintEvent*>(event),
                                    deliver, __FILE__, __LINE__);
        else
            RunGuarded(deliver, __FILE__, __LINE__);
        return handled;
    }
};

std::optional<std::filesystem::path> RecordFile() {
    const char* path = std::getenv("VARNOK_UI_RECORD");
    return path && *path ? std::optional<std::filesystem::path>(path) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    CQuorvelApplication qt(argc, argv);
    MakePooledThreadsAhead();
    CAppOstrel app;
    InstallQtHooks(RecordFile());
    // A test that started the program may operate its windows through the socket it handed down.
    CUiDriver::FromEnvironment(&qt);
    // The 3-D views draw through OpenGL, which not every display offers.
    CMIVPaneWindowFactory::SetAvailability(&C3DRendererOpenGL::CanMakeContext);

    // SIGTERM closes the main frame as its exit command does, once the dialogs open are cancelled. During the
    // start it ends the program at once: the start's questions would keep it waiting for answers nobody
    // gives, and there is nothing to keep yet. While the frame's close runs already, its open question
    // is the one the ending asks: cancelling it would only ask it again. A close's question whether to save
    // a document is left to its answer for the same reason; the ending follows it.
    if (pipe2(g_termPipe, O_CLOEXEC) == 0) {
        auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &qt);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t taken = read(g_termPipe[0], &byte, 1);
            if (!g_running)
                _exit(128 + SIGTERM);
            if (const CFrameMain* frame = CFrameMain::GetMainFrame(); frame != nullptr && frame->IsClosing())
                return;
            const auto closeTheFrame = [] {
                // A hidden frame (an automation start) ends no loop by closing: the loop ends here then.
                CFrameMain* frame = CFrameMain::GetMainFrame();
                if (frame == nullptr || frame->close())
                    QApplication::quit();
            };
            const auto working = [] {
                const CMyAppClass* app = CMyAppClass::GetApp();
                return app != nullptr && (app->IsScanRunning() || app->IsImageToolRunning());
            };
            if (IsOfferingToSave()) {
                EndOnceOver(&IsOfferingToSave, closeTheFrame);
            } else if (working()) {
                // The frame refuses to close during a scan or an image tool's run and would tell so to
                // nobody: the scan is stopped as the person's stop does, the run is let end (its result
                // is the person's work), and the ending follows.
                CMyAppClass::GetApp()->StopScan();
                EndOnceOver(working, closeTheFrame);
            } else {
                EndOutsideModalLoops(closeTheFrame);
            }
        });
        std::signal(SIGTERM, &OnTerminate);
    }

    CCommandLineInfoOstrel commandLine;
    ParseCommandLine(std::span<char* const>(argv + 1, size_t(argc - 1)), commandLine);
    g_running = app.InitInstance(commandLine);
    const int exitCode = g_running ? app.Run() : app.ExitInstance();
    RemoveQtHooks();
    return exitCode;
}
