/*
 * Runs a service's main function on its own thread while the dispatching thread turns signals into
 * calls of the service's control handler. Both threads meet in g_state, whose record is also
 * written to a file that other processes share. Dispatch takes that record first. Only then can
 * the service register its handler and report its status, and both are refused again once the
 * dispatcher has ended. An eventfd wakes the control loop when the main function returns or a
 * postponed shutdown can be delivered.
 */
#include "platform/service/ServiceDispatcher.h"

#include "platform/Utf.h"
#include "platform/service/ServiceManager.h"
#include "platform/service/ServiceRecord.h"

#include <csignal>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Has no content: only the address of the one instance matters, as the handle that status calls
// must present.
struct ServiceStatusObject {};

namespace {

using namespace service_detail;

// One service per process: what its dispatcher knows while it runs.
struct DispatchState {
    std::mutex lock;
    bool active = false;
    std::wstring name;
    std::unique_ptr<ServiceRecordFile> file;
    ServiceRecord record;
    ServiceControlHandler handler = nullptr;
    // A shutdown that came while the service did not accept it, kept until a status report allows
    // it.
    bool pendingShutdown = false;
    int wakeFd = -1;
};

DispatchState g_state;
ServiceStatusObject g_statusObject;

// Dispatch blocks these signals and reads them through a signalfd, so they arrive as data in the
// control loop instead of interrupting a thread.
sigset_t ControlSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// Called with g_state.lock held. The eventfd only adds up its writes, so several wakes before the
// next read merge into one, and the loop has to check every reason for waking.
void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(g_state.wakeFd, &one, sizeof one);
}

// Writes the record unless another process has taken it over meanwhile (after this one reported its
// stop, a new start may have recorded its own process). Called with g_state.lock held.
bool WriteRecordLocked() {
    // The file mutex is taken after g_state.lock, here as in TakeRecord; the opposite order
    // elsewhere could deadlock. It spans the read and the write, so the owner cannot change
    // between them.
    NamedMutexLock fileLock(g_state.file->Mutex());
    const std::optional<ServiceRecord> current = g_state.file->Read();
    if (current && !(current->process == g_state.record.process))
        return false;
    return g_state.file->Write(g_state.record);
}

// Reads the record, so g_state.lock must be held. Interrogation needs no accept bit, while stop
// and shutdown each need their own.
bool Accepts(DWORD control) {
    const DWORD accepted = g_state.record.status.dwControlsAccepted;
    return control == SERVICE_CONTROL_INTERROGATE ||
           (control == SERVICE_CONTROL_STOP && (accepted & SERVICE_ACCEPT_STOP)) ||
           (control == SERVICE_CONTROL_SHUTDOWN && (accepted & SERVICE_ACCEPT_SHUTDOWN));
}

void Deliver(DWORD control) {
    ServiceControlHandler handler = nullptr;
    {
        std::lock_guard guard(g_state.lock);
        if (Accepts(control))
            handler = g_state.handler;
        else if (control == SERVICE_CONTROL_SHUTDOWN)
            g_state.pendingShutdown = true;
    }
    // The handler runs without the lock, because it may call SetServiceStatus, which takes the
    // same non-recursive mutex.
    if (handler)
        handler(control);
    std::lock_guard guard(g_state.lock);
    // Counted only after the handler has returned, and also for a control that was not accepted,
    // so the record shows that the control has been dealt with.
    ++g_state.record.handledControls;
    WriteRecordLocked();
}

// A SIGTERM sent with a queued value carries a control if the upper 16 bits match the mark:
// kControlSignalMark | 4 gives control 4. Anything else, such as a plain SIGTERM, SIGINT or
// SIGHUP, means shutdown.
DWORD ControlOf(const signalfd_siginfo& signal) {
    const DWORD value = DWORD(signal.ssi_int);
    if (signal.ssi_signo == SIGTERM && signal.ssi_code == SI_QUEUE &&
        (value & 0xFFFF0000u) == kControlSignalMark)
        return value & 0xFFu;
    return SERVICE_CONTROL_SHUTDOWN;
}

// Hands controls to the service until its main function has returned.
void ControlLoop(int signalFd, const bool& mainEnded) {
    for (;;) {
        pollfd waits[2] = {{signalFd, POLLIN, 0}, {g_state.wakeFd, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0)
            continue;
        // Signals are looked at before the wake event, so a control that is ready together with
        // the end of the main function is still delivered.
        if (waits[0].revents & POLLIN) {
            signalfd_siginfo signal{};
            if (read(signalFd, &signal, sizeof signal) == ssize_t(sizeof signal))
                Deliver(ControlOf(signal));
        }
        if (waits[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(g_state.wakeFd, &count, sizeof count);
            bool shutdownNow = false;
            {
                std::lock_guard guard(g_state.lock);
                if (mainEnded)
                    return;
                shutdownNow = g_state.pendingShutdown && Accepts(SERVICE_CONTROL_SHUTDOWN);
                // Cleared before delivery: if the service has withdrawn its acceptance by then,
                // Deliver sets the flag again and the shutdown is not lost.
                if (shutdownNow)
                    g_state.pendingShutdown = false;
            }
            if (shutdownNow)
                Deliver(SERVICE_CONTROL_SHUTDOWN);
        }
    }
}

// Takes the record for this process: a started process finds itself named in it, a foreground one
// claims it. Called with g_state.lock held.
bool TakeRecord(std::wstring_view serviceName, bool claim) {
    const std::optional<ProcessIdentity> self = IdentifyProcess(getpid());
    auto file = std::make_unique<ServiceRecordFile>(serviceName);
    // Held until the function returns, so that two processes claiming the same service cannot both
    // find it stopped.
    NamedMutexLock fileLock(file->Mutex());
    const std::optional<ServiceRecord> recorded = file->Read();
    const bool recordIsOurs = self && recorded && recorded->process == *self;
    if (claim) {
        // A claim succeeds over a record that already names this process or one whose service
        // evaluates as stopped.
        if (!recordIsOurs && EvaluateStatus(recorded).dwCurrentState != SERVICE_STOPPED) {
            SetLastServiceError(ERROR_SERVICE_ALREADY_RUNNING);
            return false;
        }
        g_state.record = ServiceRecord{};
        g_state.record.process = self.value_or(ProcessIdentity{});
        g_state.record.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        g_state.record.status.dwCurrentState = SERVICE_START_PENDING;
        g_state.record.status.dwWaitHint = kStartWaitHint;
        if (!self || !file->Write(g_state.record)) {
            SetLastServiceError(ERROR_ACCESS_DENIED);
            return false;
        }
    } else {
        if (!recordIsOurs) {
            SetLastServiceError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
            return false;
        }
        g_state.record = *recorded;
        // Tells the starter, which waits for it, that this process has come up.
        g_state.record.dispatched = true;
        if (!file->Write(g_state.record)) {
            SetLastServiceError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    // The file and the name are stored only on success.
    g_state.file = std::move(file);
    g_state.name = serviceName;
    return true;
}

bool Dispatch(std::wstring_view serviceName, ServiceMainFunction serviceMain, bool claim) {
    const sigset_t signals = ControlSignals();
    sigset_t previous;
    // Must come before the service thread is created, since a new thread inherits the signal mask
    // of its creator.
    pthread_sigmask(SIG_BLOCK, &signals, &previous);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    const int wakeFd = eventfd(0, EFD_CLOEXEC);
    bool taken = false;
    {
        std::lock_guard guard(g_state.lock);
        if (g_state.active)
            SetLastServiceError(ERROR_SERVICE_ALREADY_RUNNING);
        else if (signalFd < 0 || wakeFd < 0)
            SetLastServiceError(ERROR_ACCESS_DENIED);
        else
            taken = TakeRecord(serviceName, claim);
        if (taken) {
            g_state.active = true;
            g_state.wakeFd = wakeFd;
            g_state.handler = nullptr;
            g_state.pendingShutdown = false;
        }
    }
    if (taken) {
        // Laid out like the arguments of a program, with the service name first: name "svc" and
        // recorded argument "-v" give a count of 2 and {"svc", "-v", nullptr}. The pointers refer
        // into these strings, so the vector must stay unchanged until the thread is joined.
        std::vector<std::string> arguments{WideToUtf8(serviceName)};
        arguments.insert(arguments.end(), g_state.record.arguments.begin(), g_state.record.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        bool mainEnded = false;
        std::thread serviceThread([&] {
            serviceMain(int(arguments.size()), argv.data());
            // The flag is set under the lock the control loop reads it with, and before the wake,
            // so the loop sees it when it looks.
            std::lock_guard guard(g_state.lock);
            mainEnded = true;
            Wake();
        });
        ControlLoop(signalFd, mainEnded);
        serviceThread.join();
        std::lock_guard guard(g_state.lock);
        // Covers a main function that returned without reporting its stop. After a reported stop
        // the record is left alone.
        if (g_state.record.status.dwCurrentState != SERVICE_STOPPED) {
            g_state.record.status.dwCurrentState = SERVICE_STOPPED;
            g_state.record.status.dwControlsAccepted = 0;
            WriteRecordLocked();
        }
        g_state.active = false;
        g_state.handler = nullptr;
        g_state.wakeFd = -1;
        g_state.file.reset();
        SetLastServiceError(ERROR_SUCCESS);
    }
    // Reached on success and failure alike; the descriptors are closed only after the service
    // thread, which writes to wakeFd, has been joined.
    if (signalFd >= 0)
        close(signalFd);
    if (wakeFd >= 0)
        close(wakeFd);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return taken;
}

} // namespace

bool StartServiceCtrlDispatcher(std::wstring_view serviceName, ServiceMainFunction serviceMain) {
    return Dispatch(serviceName, serviceMain, false);
}

bool RunServiceInForeground(std::wstring_view serviceName, ServiceMainFunction serviceMain) {
    return Dispatch(serviceName, serviceMain, true);
}

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandler(std::wstring_view serviceName,
                                                 ServiceControlHandler handler) {
    std::lock_guard guard(g_state.lock);
    // The name must match the dispatched one exactly, including case. A later registration
    // replaces the handler.
    if (!g_state.active || serviceName != g_state.name || !handler) {
        SetLastServiceError(ERROR_SERVICE_NOT_IN_EXE);
        return nullptr;
    }
    g_state.handler = handler;
    SetLastServiceError(ERROR_SUCCESS);
    return &g_statusObject;
}

bool SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS& status) {
    std::lock_guard guard(g_state.lock);
    if (handle != &g_statusObject || !g_state.active) {
        SetLastServiceError(ERROR_INVALID_HANDLE);
        return false;
    }
    const DWORD handled = g_state.record.handledControls;
    g_state.record.status = status;
    g_state.record.handledControls = handled;
    if (!WriteRecordLocked()) {
        SetLastServiceError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Only wakes the loop, since the lock is held here and the handler belongs on the dispatching
    // thread. For example, a SIGTERM during start-up is postponed, and the first report that
    // accepts shutdown brings it to the handler.
    if (g_state.pendingShutdown && Accepts(SERVICE_CONTROL_SHUTDOWN))
        Wake();
    SetLastServiceError(ERROR_SUCCESS);
    return true;
}

bool SetServiceListeningPort(SERVICE_STATUS_HANDLE handle, uint16_t port) {
    std::lock_guard guard(g_state.lock);
    if (handle != &g_statusObject || !g_state.active) {
        SetLastServiceError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Kept apart from the status, so later status reports do not erase the port.
    g_state.record.port = port;
    SetLastServiceError(ERROR_SUCCESS);
    return WriteRecordLocked();
}

} // namespace platform
