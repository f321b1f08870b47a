/*
 * Creates and destroys the process's single store client, forwards session requests to its
 * interface and passes change notices to the update thread. m_Lock guards the update thread
 * pointer, while g_handlersLock guards the disconnect handlers, which exist independently of any
 * client. The static instance pointer has no lock, so creating and deleting the client must not
 * overlap with each other or with its use.
 */
#include "store/client/VessamoClient.h"

#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/VeskException.h"
#include "store/base/VessamoSharedResources.h"
#include "store/client/ElementUpdateThread.h"
#include "store/client/KeptViews.h"
#include "store/client/MemoryFlushAsyncThread.h"
#include "store/client/VeskClientUpdateHandler.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VessamoInterface.h"
#include "varnok/Version.h"

#include <map>
#include <mutex>

namespace KetraVessamo {
namespace {

VARNOK_EMBED_VERSION(kVersionMark);

std::mutex g_handlersLock;
int g_lastHandlerId = 0;
std::map<int, std::function<void()>> g_disconnectHandlers;

} // namespace

CVessamoClient* CVessamoClient::m_pStaticInstance = nullptr;

CVeskString CKetraClientDLLInfo::GetClientLibModuleFileName() {
    return CVessamoSharedResources::GetModuleFileNameA(kVersionMark);
}

// Interface, factory and update thread are each built on the part before, so this order is fixed.
CVessamoClient::CVessamoClient() {
    m_pContainer = CMessageContainer_Vessamo::Create(nullptr, this);
    m_pInterface = std::make_unique<CVessamoInterface>(*m_pContainer);
    m_pFactory = std::make_unique<CVeskObjectFactory>(*m_pInterface);
    m_pUpdateThread = std::make_unique<CElementUpdateThread>(*m_pFactory);
    CMemoryFlushAsyncThread::CreateInstance();
}

CVessamoClient::~CVessamoClient() {
    // Joined outside the lock: a reload on that thread may wait for a reply that the connection thread
    // can only take once OnElementChanged has had the lock.
    std::unique_ptr<CElementUpdateThread> updateThread;
    {
        CThreadLock lock(m_Lock);
        // From here on OnElementChanged finds a null pointer and drops the id, and
        // GetNextChangedElement returns false.
        updateThread = std::move(m_pUpdateThread);
    }
    updateThread.reset();
    CMemoryFlushAsyncThread::DeleteInstance();
    m_pFactory.reset();
    // Views of blocks of proxies that ended would only hold the files of a service no longer reached.
    CKeptViews::Instance().DropOrphans();
    // The interface disconnects in its destructor and its connection was built on the container,
    // so the container has to go last.
    m_pInterface.reset();
    m_pContainer.reset();
}

bool CVessamoClient::CreateAndInitInstance() {
    if (m_pStaticInstance)
        return true;
    // Set before Init so that DeleteInstance can destroy a client whose start-up failed. The
    // disconnect handlers run in that case too.
    m_pStaticInstance = new CVessamoClient();
    bool initialised = false;
    try {
        initialised = m_pStaticInstance->m_pInterface->Init();
    } catch (const CVeskException&) {
        DeleteInstance();
        throw;
    }
    if (!initialised)
        DeleteInstance();
    return initialised;
}

void CVessamoClient::DeleteInstance() {
    if (m_pStaticInstance) {
        std::map<int, std::function<void()>> handlers;
        {
            std::lock_guard lock(g_handlersLock);
            // Copied, not emptied: a handler stays registered for later clients until its id is
            // removed. One that is removed while this loop runs is still called from the copy.
            handlers = g_disconnectHandlers;
        }
        // Outside the lock: a handler may remove itself.
        for (const auto& [id, handler] : handlers)
            handler();
    }
    delete m_pStaticInstance;
    m_pStaticInstance = nullptr;
}

int CVessamoClient::AddDisconnectHandler(std::function<void()> handler) {
    std::lock_guard lock(g_handlersLock);
    // Ids count up from 1 and are not given out again after a removal. The id is also read under
    // the lock, so another thread's addition cannot change it first.
    g_disconnectHandlers.emplace(++g_lastHandlerId, std::move(handler));
    return g_lastHandlerId;
}

void CVessamoClient::RemoveDisconnectHandler(int id) {
    std::lock_guard lock(g_handlersLock);
    g_disconnectHandlers.erase(id);
}

bool CVessamoClient::LogOn(const CVeskString& userName, const CVeskString& applicationName) {
    return m_pInterface->LogOn(userName, applicationName);
}

bool CVessamoClient::LogOff() {
    return m_pInterface->LogOff();
}

bool CVessamoClient::GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) {
    return m_pInterface->GetVersion(major, minor, release, build);
}

bool CVessamoClient::GetTempDir(CVeskString& dir) {
    return m_pInterface->GetTempDir(dir);
}

bool CVessamoClient::SetTempDir(const CVeskString& dir) {
    return m_pInterface->SetTempDir(dir);
}

bool CVessamoClient::GetFreeDiskSpace(ULARGE_INTEGER& bytes) {
    return m_pInterface->GetFreeDiskSpace(bytes);
}

void CVessamoClient::SetCallbackHandler(CVeskClientUpdateHandler* handler) {
    // Declared before the lock, so a handler that finds no update thread is deleted only after the
    // lock has been released.
    std::unique_ptr<CVeskClientUpdateHandler> owned(handler);
    CThreadLock lock(m_Lock);
    if (m_pUpdateThread)
        m_pUpdateThread->SetCallbackHandler(std::move(owned));
}

bool CVessamoClient::GetNextChangedElement(ULONG& elementId, bool& proxyExists) {
    CThreadLock lock(m_Lock);
    return m_pUpdateThread && m_pUpdateThread->GetNextChangedElement(elementId, proxyExists);
}

// Returns true without a flush thread, as there is nothing to wait for. m_Lock is not taken, so a
// long wait does not hold up OnElementChanged.
bool CVessamoClient::WaitForEndOfFlush(ULONG elementId, ULONG timeoutMs) const {
    CMemoryFlushAsyncThread* flush = CMemoryFlushAsyncThread::GetInstance();
    return !flush || flush->WaitForEndOfFlush(elementId, timeoutMs);
}

bool CVessamoClient::OnElementChanged(ULONG elementId) {
    CThreadLock lock(m_Lock);
    if (m_pUpdateThread)
        m_pUpdateThread->OnElementChanged(elementId);
    return true;
}

} // namespace KetraVessamo
