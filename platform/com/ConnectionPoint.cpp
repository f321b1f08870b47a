#include "platform/com/ConnectionPoint.h"

namespace platform::com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, const IID& iid,
                                 CComMultiThreadModel::AutoCriticalSection& lock)
    : m_container(container), m_iid(iid), m_lock(lock) {}

ConnectionPoint::~ConnectionPoint() {
    for (IDispatch* sink : m_sinks)
        if (sink)
            sink->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint)
        return E_NOINTERFACE;
    AddRef();
    *result = static_cast<IConnectionPoint*>(this);
    return S_OK;
}

ULONG ConnectionPoint::AddRef() {
    return m_container.AddRef();
}

ULONG ConnectionPoint::Release() {
    return m_container.Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container)
        return E_POINTER;
    m_container.AddRef();
    *container = &m_container;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&events))) || !events)
        return CONNECT_E_CANNOTCONNECT;
    size_t advised = 0;
    {
        std::lock_guard lock(m_lock);
        size_t slot = 0;
        while (slot < m_sinks.size() && m_sinks[slot])
            ++slot;
        try {
            if (slot == m_sinks.size())
                m_sinks.push_back(nullptr);
        } catch (const std::bad_alloc&) {
            events->Release();
            return E_OUTOFMEMORY;
        }
        m_sinks[slot] = events;
        *cookie = DWORD(slot + 1);
        for (IDispatch* present : m_sinks)
            advised += present ? 1 : 0;
    }
    OnAdvised(advised);
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    IDispatch* removed = nullptr;
    size_t advised = 0;
    {
        std::lock_guard lock(m_lock);
        if (cookie == 0 || cookie > m_sinks.size() || !m_sinks[cookie - 1])
            return CONNECT_E_NOCONNECTION;
        removed = std::exchange(m_sinks[cookie - 1], nullptr);
        for (IDispatch* present : m_sinks)
            advised += present ? 1 : 0;
    }
    removed->Release();
    OnUnadvised(advised);
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (!connections)
        return E_POINTER;
    *connections = nullptr;
    std::vector<CONNECTDATA> held;
    {
        std::lock_guard lock(m_lock);
        for (size_t slot = 0; slot < m_sinks.size(); ++slot) {
            if (m_sinks[slot]) {
                m_sinks[slot]->AddRef();
                held.push_back({m_sinks[slot], DWORD(slot + 1)});
            }
        }
    }
    return CreateEnumConnections(std::move(held), connections);
}

size_t ConnectionPoint::SinkCount() {
    std::lock_guard lock(m_lock);
    return m_sinks.size();
}

CComPtr<IDispatch> ConnectionPoint::SinkAt(size_t slot) {
    std::lock_guard lock(m_lock);
    return slot < m_sinks.size() ? CComPtr<IDispatch>(m_sinks[slot]) : CComPtr<IDispatch>();
}

void ConnectionPoint::Fire(DISPID dispid, std::span<VARIANT> argumentsLastFirst) {
    const size_t count = SinkCount();
    for (size_t slot = 0; slot < count; ++slot) {
        const CComPtr<IDispatch> sink = SinkAt(slot);
        if (!sink)
            continue;
        DISPPARAMS parameters{argumentsLastFirst.data(), nullptr, UINT(argumentsLastFirst.size()), 0};
        const HRESULT hr = sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                                        nullptr, nullptr, nullptr);
        // A sink whose process is gone, or that stopped answering, gets no further events.
        if (hr == RPC_E_DISCONNECTED || hr == CO_E_OBJNOTCONNECTED)
            DropSink(slot, sink.Get());
    }
}

void ConnectionPoint::DropSink(size_t slot, IDispatch* sink) {
    // Unadvised meanwhile, and the slot perhaps taken again: only this sink leaves.
    {
        std::lock_guard lock(m_lock);
        if (slot >= m_sinks.size() || m_sinks[slot] != sink)
            return;
    }
    Unadvise(DWORD(slot + 1));
}

void ConnectionPoint::OnAdvised(size_t) {}

void ConnectionPoint::OnUnadvised(size_t) {}

HRESULT GetClassTypeInfo(const GUID& libid, WORD major, WORD minor, REFCLSID clsid, ITypeInfo** typeInfo) {
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = nullptr;
    CComPtr<ITypeLib> library;
    const HRESULT hr = LoadRegTypeLib(libid, major, minor, 0, library.Put());
    return FAILED(hr) ? hr : library->GetTypeInfoOfGuid(clsid, typeInfo);
}

} // namespace platform::com
