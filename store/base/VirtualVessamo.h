#pragma once
// The two interfaces on which the message container executes what arrives: the request interface of
// the service (implemented there, and by the client library's stub that sends each operation as a
// request) and the notification interface of a client.

#include "platform/wintypes.h"
#include "store/base/VessamoExport.h"

namespace KetraVessamo {

class CVeskString;

class VESSAMO_BASE_API CVirtualVessamo {
public:
    virtual ~CVirtualVessamo() = default;

    // Server-side hooks of the dispatch: the client on whose behalf requests now run (0: none), and
    // the end of a client's connection.
    virtual void SetCurrentClient(ULONG clientId) = 0;
    virtual void OnClientShutDown(ULONG clientId) = 0;

    virtual bool GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) = 0;
    virtual bool Test(CVeskString& text) = 0;
    virtual bool CreateExperiment(const CVeskString& name, ULONG& id) = 0;
    virtual bool LoadExperiment(const CVeskString& path, ULONG& id) = 0;
    virtual bool SaveExperiment(ULONG id) = 0;
    virtual bool GetNumberOfChildElements(ULONG id, LONG& count) = 0;
    virtual bool GetChildElement(ULONG parentId, LONG index, ULONG& childId) = 0;
    virtual bool CreateChildElement(ULONG parentId, const CVeskString& type, ULONG& id) = 0;
    virtual bool GetParentElement(ULONG id, ULONG& parentId) = 0;
    virtual bool GetElementName(ULONG id, CVeskString& name) = 0;
    virtual bool SetElementName(ULONG id, const CVeskString& name) = 0;
    virtual bool GetStatus(ULONG id, ULONG& status1, ULONG& status2, ULONG& status3, ULONG& status4,
                           ULONG& status5) = 0;
    virtual bool CreateElement(const CVeskString& type, ULONG& id) = 0;
    virtual bool MoveElement(ULONG id, ULONG newParentId) = 0;
    virtual bool DeleteElement(ULONG id) = 0;
    virtual bool LockElement(ULONG id) = 0;
    virtual bool UnlockElement(ULONG id) = 0;
    virtual bool SetElementData(ULONG id, const CVeskString& xml, ULONG& revision) = 0;
    virtual bool GetElementData(ULONG id, CVeskString& xml, ULONG knownRevision, ULONG& revision) = 0;
    virtual bool AllocMemory(ULONG id, ULONG bytes) = 0;
    virtual bool GetMemorySize(ULONG id, ULONG& bytes) = 0;
    virtual bool ReduceMemory(ULONG id, ULONG bytes) = 0;
    virtual bool MemoryChanged(ULONG id) = 0;
    virtual bool LockElementMemory(ULONG id, CVeskString& mappingName) = 0;
    virtual bool UnlockElementMemory(ULONG id) = 0;
    virtual bool GetFreeDiskSpace(ULARGE_INTEGER& bytes) = 0;
    // The error code of the client's last failed operation; a failed request is answered with it.
    virtual int GetClientLastError(ULONG clientId) = 0;
    virtual bool LogOn(const CVeskString& userName, const CVeskString& applicationName) = 0;
    virtual bool LogOff() = 0;
    virtual bool GetChangeFlagRecursive(ULONG id, bool& changed) = 0;
    virtual bool ResetChangeFlagRecursive(ULONG id) = 0;
    virtual bool CreateXMLSaveHeader(ULONG id, CVeskString& header, CVeskString& elementInfos) = 0;
    virtual bool CreateElementsFromXMLSaveHeader(ULONG parentId, const CVeskString& header,
                                                 CVeskString& result) = 0;
    virtual bool CheckWriteAccess(ULONG id, bool& allowed) = 0;
    virtual bool GetOwnerApplicationName(ULONG id, CVeskString& name) = 0;
    virtual bool GetTempDir(CVeskString& dir) = 0;
    virtual bool SetTempDir(const CVeskString& dir) = 0;
};

class VESSAMO_BASE_API CVirtualVessamoClient {
public:
    virtual ~CVirtualVessamoClient() = default;
    // Runs on the connection's receive thread: it must not wait for a reply on that connection.
    virtual bool OnElementChanged(ULONG elementId) = 0;
};

} // namespace KetraVessamo
