#include "store/client/tests/FakeVessamoService.h"

#include "platform/service/ServiceManager.h"
#include "platform/service/ServiceRecord.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VessamoSharedResources.h"
#include "varnok/Version.h"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace KetraVessamo::testing {

FakeVessamo::FakeVessamo()
    : version{VARNOK_VERSION_MAJOR, VARNOK_VERSION_MINOR, VARNOK_VERSION_PATCH, VARNOK_VERSION_TWEAK} {
    elements[0].name = u"Temp";
    elements[1].name = u"Root";
}

FakeVessamo::Element& FakeVessamo::Find(ULONG id) {
    const auto found = elements.find(id);
    if (found == elements.end())
        throw CVeskException(200);
    return found->second;
}

void FakeVessamo::ChangeData(ULONG id, const CVeskString& xml) {
    {
        std::lock_guard guard(lock);
        Element& element = Find(id);
        element.xml = xml;
        ++element.dataRevision;
    }
    notify(id);
}

bool FakeVessamo::GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) {
    std::lock_guard guard(lock);
    major = version[0];
    minor = version[1];
    release = version[2];
    build = version[3];
    return true;
}

bool FakeVessamo::Test(CVeskString& text) {
    text = u"Test";
    return true;
}

bool FakeVessamo::CreateExperiment(const CVeskString& name, ULONG& id) {
    return CreateChildElement(1, name, id);
}

bool FakeVessamo::GetNumberOfChildElements(ULONG id, LONG& count) {
    std::lock_guard guard(lock);
    count = LONG(Find(id).children.size());
    return true;
}

bool FakeVessamo::GetChildElement(ULONG parentId, LONG index, ULONG& childId) {
    std::lock_guard guard(lock);
    const Element& parent = Find(parentId);
    if (index < 0 || size_t(index) >= parent.children.size())
        throw CVeskException(201);
    childId = parent.children[size_t(index)];
    return true;
}

bool FakeVessamo::CreateChildElement(ULONG parentId, const CVeskString& name, ULONG& id) {
    std::lock_guard guard(lock);
    Find(parentId).children.push_back(m_nextId);
    Element& element = elements[m_nextId];
    element.parent = parentId;
    element.name = name;
    element.locks = 1; // the creator holds it
    id = m_nextId++;
    return true;
}

bool FakeVessamo::GetParentElement(ULONG id, ULONG& parentId) {
    std::lock_guard guard(lock);
    parentId = Find(id).parent;
    return true;
}

bool FakeVessamo::GetElementName(ULONG id, CVeskString& name) {
    std::lock_guard guard(lock);
    name = Find(id).name;
    return true;
}

bool FakeVessamo::SetElementName(ULONG id, const CVeskString& name) {
    std::lock_guard guard(lock);
    Find(id).name = name;
    return true;
}

bool FakeVessamo::GetStatus(ULONG id, ULONG& status1, ULONG& status2, ULONG& status3, ULONG& status4,
                            ULONG& status5) {
    std::lock_guard guard(lock);
    const Element& element = Find(id);
    status1 = element.dataRevision;
    status2 = element.dataRevision;
    status3 = ULONG(element.children.size()) + 1;
    status4 = 1;
    status5 = element.memoryBytes + 1;
    return true;
}

bool FakeVessamo::CreateElement(const CVeskString& name, ULONG& id) {
    return CreateChildElement(0, name, id);
}

void FakeVessamo::Detach(ULONG id) {
    auto& siblings = Find(Find(id).parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
}

bool FakeVessamo::MoveElement(ULONG id, ULONG newParentId) {
    std::lock_guard guard(lock);
    Find(newParentId);
    Detach(id);
    Find(id).parent = newParentId;
    Find(newParentId).children.push_back(id);
    return true;
}

void FakeVessamo::Erase(ULONG id) {
    for (ULONG child : Find(id).children)
        Erase(child);
    elements.erase(id);
}

bool FakeVessamo::DeleteElement(ULONG id) {
    std::lock_guard guard(lock);
    if (id <= 1)
        throw CVeskException(200);
    Detach(id);
    Erase(id);
    return true;
}

bool FakeVessamo::LockElement(ULONG id) {
    std::lock_guard guard(lock);
    ++Find(id).locks;
    return true;
}

bool FakeVessamo::UnlockElement(ULONG id) {
    std::lock_guard guard(lock);
    const auto found = elements.find(id);
    if (found != elements.end())
        --found->second.locks;
    return true;
}

bool FakeVessamo::SetElementData(ULONG id, const CVeskString& xml, ULONG& revision) {
    {
        std::lock_guard guard(lock);
        Element& element = Find(id);
        element.xml = xml;
        revision = ++element.dataRevision;
        ++dataWrites;
    }
    notify(id);
    return true;
}

bool FakeVessamo::GetElementData(ULONG id, CVeskString& xml, ULONG knownRevision, ULONG& revision) {
    std::lock_guard guard(lock);
    const Element& element = Find(id);
    dataReads.push_back(id);
    revision = element.dataRevision;
    if (knownRevision != revision)
        xml = element.xml;
    return true;
}

bool FakeVessamo::AllocMemory(ULONG id, ULONG bytes) {
    std::lock_guard guard(lock);
    Find(id).memoryBytes = bytes;
    return true;
}

bool FakeVessamo::GetMemorySize(ULONG id, ULONG& bytes) {
    std::lock_guard guard(lock);
    bytes = Find(id).memoryBytes;
    return true;
}

bool FakeVessamo::ReduceMemory(ULONG id, ULONG bytes) {
    std::lock_guard guard(lock);
    Element& element = Find(id);
    if (bytes > element.memoryBytes)
        throw CVeskException(301);
    element.memoryBytes = bytes;
    return true;
}

bool FakeVessamo::MemoryChanged(ULONG id) {
    {
        std::lock_guard guard(lock);
        Find(id);
    }
    notify(id);
    return true;
}

bool FakeVessamo::GetFreeDiskSpace(ULARGE_INTEGER& bytes) {
    bytes.QuadPart = 1ull << 40;
    return true;
}

bool FakeVessamo::CheckWriteAccess(ULONG id, bool& allowed) {
    std::lock_guard guard(lock);
    Find(id);
    allowed = true;
    return true;
}

bool FakeVessamo::GetOwnerApplicationName(ULONG id, CVeskString& name) {
    std::lock_guard guard(lock);
    Find(id);
    name = u"Test";
    return true;
}

bool FakeVessamo::GetTempDir(CVeskString& dir) {
    std::lock_guard guard(lock);
    dir = m_tempDir;
    return true;
}

bool FakeVessamo::SetTempDir(const CVeskString& dir) {
    std::lock_guard guard(lock);
    m_tempDir = dir;
    return true;
}

void InstallStoreService(const std::wstring& programPath) {
    platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_ALL_ACCESS);
    if (!manager)
        throw std::runtime_error("no service manager");
    const std::wstring name = CVessamoSharedResources::GetServiceName().ToWide();
    platform::SC_HANDLE service =
        platform::CreateService(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, programPath);
    if (!service)
        throw std::runtime_error("service not installed");
    platform::CloseServiceHandle(service);
    platform::CloseServiceHandle(manager);
}

FakeVessamoService::FakeVessamoService(bool listen)
    : m_container(CMessageContainer_Vessamo::Create(&m_vessamo, nullptr)) {
    m_vessamo.notify = [this](ULONG id) { Broadcast(id); };
    if (!m_listener.Listen(0))
        throw std::runtime_error("no listener");
    CVessamoSharedResources::SetSocketPort(m_listener.GetPort());
    // A program that never runs: the record below says the service runs in this process already.
    InstallStoreService(L"/bin/false");
    namespace detail = platform::service_detail;
    detail::ServiceRecord record;
    record.process = *detail::IdentifyProcess(getpid());
    record.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    record.status.dwCurrentState = SERVICE_RUNNING;
    record.port = listen ? m_listener.GetPort() : 0;
    detail::ServiceRecordFile(CVessamoSharedResources::GetServiceName().ToWide()).Write(record);
    if (!listen)
        m_listener.Close();
    else
        m_acceptThread = std::thread([this] { Accept(); });
}

FakeVessamoService::~FakeVessamoService() {
    Stop();
}

void FakeVessamoService::Accept() {
    CSocketWrapper connection;
    while (m_listener.Accept(connection)) {
        std::lock_guard guard(m_connectionsLock);
        if (m_stopped) {
            connection.Shutdown();
            connection.Close();
            break;
        }
        m_connections.push_back(connection);
        m_loops.emplace_back([this, connection] { m_container->MessageLoop(connection); });
    }
}

void FakeVessamoService::Broadcast(ULONG elementId) {
    std::lock_guard guard(m_connectionsLock);
    for (const CSocketWrapper& connection : m_connections) {
        CCMessageDataWrapper_OnElementChanged message(nullptr);
        message.m_ElementId.Value() = elementId;
        try {
            m_container->SendMessageA(connection, message, true);
        } catch (const CVeskException&) {
            // a client that has gone
        }
    }
}

void FakeVessamoService::Stop() {
    {
        std::lock_guard guard(m_connectionsLock);
        if (m_stopped)
            return;
        m_stopped = true;
        m_listener.Shutdown();
        for (const CSocketWrapper& connection : m_connections)
            connection.Shutdown();
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    for (std::thread& loop : m_loops)
        loop.join();
    for (CSocketWrapper& connection : m_connections)
        connection.Close();
    m_listener.Close();
}

} // namespace KetraVessamo::testing
