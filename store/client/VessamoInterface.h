#pragma once
// The client's side of the request interface: every operation is one synchronous request over the
// client's connection to the service. Output parameters get their start values before the request
// goes out, so they hold them when it fails.

#include "store/base/VirtualVessamo.h"
#include "store/client/VessamoClientExport.h"

#include <chrono>
#include <memory>

namespace KetraVessamo {

class CClient;
class CMessageContainer;
class CMessageDataWrapper;

class VESSAMO_CLIENT_API CVessamoInterface : public CVirtualVessamo {
public:
    explicit CVessamoInterface(CMessageContainer& container);
    CVessamoInterface(const CVessamoInterface&) = delete;
    CVessamoInterface& operator=(const CVessamoInterface&) = delete;
    ~CVessamoInterface() override;

    // Version checks, service start, connection and service version check; raises CVeskException.
    bool Init();
    void Exit();
    // Waits until the service has ended the connection; false when it still stands after the time-out.
    bool WaitForConnectionEnd(std::chrono::milliseconds timeout);

    void SetCurrentClient(ULONG) override {}
    void OnClientShutDown(ULONG) override {}

    bool GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) override;
    bool Test(CVeskString& text) override;
    bool CreateExperiment(const CVeskString& name, ULONG& id) override;
    bool LoadExperiment(const CVeskString& path, ULONG& id) override;
    bool SaveExperiment(ULONG id) override;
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
    bool SetElementData(ULONG id, const CVeskString& xml, ULONG& version) override;
    bool GetElementData(ULONG id, CVeskString& xml, ULONG knownVersion, ULONG& version) override;
    bool AllocMemory(ULONG id, ULONG bytes) override;
    bool GetMemorySize(ULONG id, ULONG& bytes) override;
    bool ReduceMemory(ULONG id, ULONG bytes) override;
    bool MemoryChanged(ULONG id) override;
    bool LockElementMemory(ULONG id, CVeskString& mappingName) override;
    bool UnlockElementMemory(ULONG id) override;
    bool GetFreeDiskSpace(ULARGE_INTEGER& bytes) override;
    // Sends nothing: 1.
    int GetClientLastError(ULONG clientId) override;
    bool LogOn(const CVeskString& userName, const CVeskString& applicationName) override;
    bool LogOff() override;
    bool GetChangeFlagRecursive(ULONG id, bool& changed) override;
    bool ResetChangeFlagRecursive(ULONG id) override;
    bool CreateXMLSaveHeader(ULONG id, CVeskString& header, CVeskString& elementInfos) override;
    bool CreateElementsFromXMLSaveHeader(ULONG parentId, const CVeskString& header,
                                         CVeskString& elementInfos) override;
    bool CheckWriteAccess(ULONG id, bool& allowed) override;
    bool GetOwnerApplicationName(ULONG id, CVeskString& name) override;
    bool GetTempDir(CVeskString& dir) override;
    bool SetTempDir(const CVeskString& dir) override;

private:
    bool Send(CMessageDataWrapper& message);
    void CheckServerVersion(const LONG (&client)[4]);

    std::unique_ptr<CClient> m_pClient;
    CMessageContainer& m_Container;
};

} // namespace KetraVessamo
