#pragma once
// The application's one client of the store: it starts the service when needed, holds the connection,
// the object factory and the element-update thread, and passes the session requests through.

#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/base/VeskString.h"
#include "store/base/VirtualVessamo.h"
#include "store/client/VessamoClientExport.h"

#include <functional>
#include <memory>

namespace KetraVessamo {

class CElementUpdateThread;
class CMessageContainer_Vessamo;
class CVeskClientUpdateHandler;
class CVeskLoadSaveCallback;
class CVeskObjectFactory;
class CVessamoInterface;

class VESSAMO_CLIENT_API CVessamoClient : public CVirtualVessamoClient {
public:
    // Creates, connects and checks the singleton; true when a client exists afterwards. A start-up
    // failure raises CVeskException (1000-1007) after the client has been destroyed again.
    static bool CreateAndInitInstance();
    // Runs the disconnect handlers while the client still answers, then destroys it.
    static void DeleteInstance();
    // A holder of store objects that may outlive the client lets go of them in its handler; the id
    // returned removes it. Handlers run on the thread that deletes the client.
    static int AddDisconnectHandler(std::function<void()> handler);
    static void RemoveDisconnectHandler(int id);
    static CVessamoClient* GetInstance() { return m_pStaticInstance; }

    // The singleton, null while there is none.
    static CVessamoClient* m_pStaticInstance;

    CVessamoClient(const CVessamoClient&) = delete;
    CVessamoClient& operator=(const CVessamoClient&) = delete;

    CVeskObjectFactory* InterfaceFactory() const { return m_pFactory.get(); }
    CVessamoInterface* __Vessamo() const { return m_pInterface.get(); }

    bool LogOn(const CVeskString& userName, const CVeskString& applicationName);
    bool LogOff();
    bool GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build);
    bool GetTempDir(CVeskString& dir);
    bool SetTempDir(const CVeskString& dir);
    bool GetFreeDiskSpace(ULARGE_INTEGER& bytes);

    // The experiment file of an element and its subtree.
    bool SaveElement(ULONG elementId, const CVeskString& path, CVeskLoadSaveCallback& callback);
    bool LoadElement(ULONG parentId, const CVeskString& path, CVeskLoadSaveCallback& callback);

    // Takes ownership; the previous handler is deleted.
    void SetCallbackHandler(CVeskClientUpdateHandler* handler);
    bool GetNextChangedElement(ULONG& elementId, bool& proxyExists);
    bool WaitForEndOfFlush(ULONG elementId, ULONG timeoutMs) const;

    // Called on the connection thread: queues the id for the element-update thread.
    bool OnElementChanged(ULONG elementId) override;

private:
    CVessamoClient();
    ~CVessamoClient() override;

    CriticalSection m_Lock;
    std::unique_ptr<CMessageContainer_Vessamo> m_pContainer;
    std::unique_ptr<CVessamoInterface> m_pInterface;
    std::unique_ptr<CVeskObjectFactory> m_pFactory;
    std::unique_ptr<CElementUpdateThread> m_pUpdateThread;
};

// The client library's own file, whose version the start-up checks.
class VESSAMO_CLIENT_API CKetraClientDLLInfo {
public:
    static CVeskString GetClientLibModuleFileName();
};

} // namespace KetraVessamo
