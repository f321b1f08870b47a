#pragma once
// The service side of the program: what the service control manager starts, asks to stop and tells
// about shutdown. One instance at a time is reachable process-wide, so that the connection server can
// report socket failures to the event log and stop the service (StopServiceProcedure).

#include "platform/wintypes.h"
#include "store/base/VeskString.h"

#include <cstdint>

namespace KetraVessamoServer {

// Event types of the event log.
constexpr WORD kEventError = 0x0001;
constexpr WORD kEventWarning = 0x0002;
constexpr WORD kEventInformation = 0x0004;

class CService {
public:
    explicit CService(bool debug);
    virtual ~CService();
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // The instance alive now, null when none is.
    static CService* GetInstance();

    virtual bool Init(int argc, char** argv);
    // Builds and starts what the service serves; false when it cannot run.
    virtual bool Start() = 0;
    // Called by the stop procedure once the stop is pending, before the main thread is woken.
    virtual void OnStopPending();
    // Takes down what Start built (also after a failed Init or Start).
    virtual void Stop() = 0;
    virtual KetraVessamo::CVeskString GetServiceName() const;
    // False while the service must keep running (clients are connected).
    virtual bool CanStop() = 0;

    bool IsDebug() const { return m_debug; }
    void SetDebug(bool debug) { m_debug = debug; }

    // Registers the program as the source of the service's event messages.
    void InstallEventLogSource();
    // Reports a message of the service's message table with up to three insertion texts (%1..%3).
    void ReportServiceEvent(WORD type, DWORD messageId, const KetraVessamo::CVeskString& text1 = {},
                            const KetraVessamo::CVeskString& text2 = {},
                            const KetraVessamo::CVeskString& text3 = {});

protected:
    // Tells the service control manager the loopback port the service answers on once running.
    void SetListeningPort(uint16_t port);

private:
    bool m_debug;
    void* m_eventSource = nullptr;
};

// The service's main function under the dispatcher: reports the states, runs the service instance
// from Start to Stop and waits for the stop in between.
void ServiceMain(int argc, char** argv);
// Stop (only while CanStop), shutdown, or any other control (which only reports the status).
void ServiceCtrlHandler(DWORD control);
// Reports the stop as pending, calls OnStopPending of the service and wakes the service's main thread,
// which then stops the service. Safe from any thread (the accept thread runs it after a socket failure).
void StopServiceProcedure();

} // namespace KetraVessamoServer
