#pragma once
// A stand-in of the service inside the test process: an element tree in memory behind a real loopback
// listener and the store's message container, recorded with the service manager as the running
// service, so that the client starts up against it as against the real one.

#include "store/base/LoopbackSocket.h"
#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/VeskException.h"
#include "store/base/VeskString.h"
#include "store/base/VirtualVessamo.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace KetraVessamo::testing {

class FakeVessamo : public CVirtualVessamo {
public:
    struct Element {
        ULONG parent = 0;
        CVeskString name;
        CVeskString xml = u"<Data/>";
        ULONG dataRevision = 1;
        ULONG memoryBytes = 0;
        int locks = 0;
        std::vector<ULONG> children;
    };

    FakeVessamo();

    // Sends a change notification of the element to every connected client.
    std::function<void(ULONG)> notify;

    // The state under the service's lock.
    std::array<LONG, 4> version{};
    std::map<ULONG, Element> elements;
    std::vector<ULONG> dataReads; // ids of GetElementData requests, in order
    int dataWrites = 0;           // SetElementData requests
    std::mutex lock;

    // Another client changes the element's XML data.
    void ChangeData(ULONG id, const CVeskString& xml);

    void SetCurrentClient(ULONG) override {}
    void OnClientShutDown(ULONG) override {}
    bool GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) override;
    bool Test(CVeskString& text) override;
    bool CreateExperiment(const CVeskString& name, ULONG& id) override;
    bool LoadExperiment(const CVeskString&, ULONG&) override { throw CVeskException(200); }
    bool SaveExperiment(ULONG) override { throw CVeskException(200); }
    bool GetNumberOfChildElements(ULONG id, LONG& count) override;
    bool GetChildElement(ULONG parentId, LONG index, ULONG& childId) override;
    bool CreateChildElement(ULONG parentId, const CVeskString& name, ULONG& id) override;
    bool GetParentElement(ULONG id, ULONG& parentId) override;
    bool GetElementName(ULONG id, CVeskString& name) override;
    bool SetElementName(ULONG id, const CVeskString& name) override;
    bool GetStatus(ULONG id, ULONG& status1, ULONG& status2, ULONG& status3, ULONG& status4,
                   ULONG& status5) override;
    bool CreateElement(const CVeskString& name, ULONG& id) override;
    bool MoveElement(ULONG id, ULONG newParentId) override;
    bool DeleteElement(ULONG id) override;
    bool LockElement(ULONG id) override;
    bool UnlockElement(ULONG id) override;
    bool SetElementData(ULONG id, const CVeskString& xml, ULONG& revision) override;
    bool GetElementData(ULONG id, CVeskString& xml, ULONG knownRevision, ULONG& revision) override;
    bool AllocMemory(ULONG id, ULONG bytes) override;
    bool GetMemorySize(ULONG id, ULONG& bytes) override;
    bool ReduceMemory(ULONG id, ULONG bytes) override;
    bool MemoryChanged(ULONG id) override;
    bool LockElementMemory(ULONG, CVeskString&) override { throw CVeskException(300); }
    bool UnlockElementMemory(ULONG) override { return true; }
    bool GetFreeDiskSpace(ULARGE_INTEGER& bytes) override;
    int GetClientLastError(ULONG) override { return 200; }
    bool LogOn(const CVeskString&, const CVeskString&) override { return true; }
    bool LogOff() override { return true; }
    bool GetChangeFlagRecursive(ULONG, bool&) override { throw CVeskException(200); }
    bool ResetChangeFlagRecursive(ULONG) override { return true; }
    bool CreateXMLSaveHeader(ULONG, CVeskString&, CVeskString&) override { throw CVeskException(200); }
    bool CreateElementsFromXMLSaveHeader(ULONG, const CVeskString&, CVeskString&) override {
        throw CVeskException(205);
    }
    bool CheckWriteAccess(ULONG id, bool& allowed) override;
    bool GetOwnerApplicationName(ULONG id, CVeskString& name) override;
    bool GetTempDir(CVeskString& dir) override;
    bool SetTempDir(const CVeskString& dir) override;

private:
    Element& Find(ULONG id);
    void Detach(ULONG id);
    void Erase(ULONG id);
    ULONG m_nextId = 2;
    CVeskString m_tempDir = u"/tmp";
};

// Serves a FakeVessamo on a free loopback port and records itself as the running store service.
class FakeVessamoService {
public:
    // Installs the service in the registry and writes the registry port; with listen false the record
    // says running but nothing listens on the port.
    explicit FakeVessamoService(bool listen = true);
    ~FakeVessamoService();

    FakeVessamo& Vessamo() { return m_vessamo; }
    // Closes the listener and every connection, as a service that has stopped.
    void Stop();
    uint16_t Port() const { return m_listener.GetPort(); }

private:
    void Accept();
    void Broadcast(ULONG elementId);

    FakeVessamo m_vessamo;
    std::unique_ptr<CMessageContainer_Vessamo> m_container;
    CLoopbackListener m_listener;
    std::mutex m_connectionsLock;
    std::vector<CSocketWrapper> m_connections;
    std::vector<std::thread> m_loops;
    std::thread m_acceptThread;
    bool m_stopped = false;
};

// Installs the store service in the hermetic registry with the given program.
void InstallStoreService(const std::wstring& programPath);

} // namespace KetraVessamo::testing
