#pragma once
// Outgoing events: a connection point keeps the sinks that clients advise for one dispatch event
// interface and fires events on them; a container finds its points by interface id; the class
// information of an object names its class and its default event interface.

#include "platform/com/ComObject.h"
#include "platform/com/TypeLib.h"
#include "platform/com/remote/RemoteCodes.h"

#include <span>
#include <vector>

struct IConnectionPointContainer;
struct IConnectionPoint;

// One advised sink: its IUnknown and its cookie.
struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

// Enumerators over a snapshot taken when they were made. Next hands out items with a reference each,
// which the caller releases; S_FALSE when fewer than count were left (fetched may be null).
struct IEnumConnections : IUnknown {
    virtual HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** clone) = 0;

protected:
    ~IEnumConnections() = default;
};

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** clone) = 0;

protected:
    ~IEnumConnectionPoints() = default;
};

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // The sink must answer the point's interface (else CONNECT_E_CANNOTCONNECT); the cookie is its
    // slot + 1, never 0.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that names no advised sink.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    // CONNECT_E_NOCONNECTION when the object fires no such events.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IProvideClassInfo : IUnknown {
    // The type information of the object's class.
    virtual HRESULT GetClassInfo(ITypeInfo** typeInfo) = 0;

protected:
    ~IProvideClassInfo() = default;
};

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
    // With GUIDKIND_DEFAULT_SOURCE_DISP_IID: the default event interface.
    virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;

protected:
    ~IProvideClassInfo2() = default;
};

constexpr HRESULT CONNECT_E_NOCONNECTION = HRESULT(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = HRESULT(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = HRESULT(0x80040202);

inline constexpr IID IID_IEnumConnections = {
    0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnectionPoints = {
    0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IProvideClassInfo = {
    0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IProvideClassInfo2 = {
    0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

namespace platform::com {

// Enumerators that take over the references of the items.
HRESULT CreateEnumConnections(std::vector<CONNECTDATA> held, IEnumConnections** connections);
HRESULT CreateEnumConnectionPoints(std::vector<IConnectionPoint*> held, IEnumConnectionPoints** points);

// The connection point of one dispatch event interface, held by its container as a member: it lives
// as long as the container, whose references it takes. The sinks sit in a growable array whose free
// slots are reused; the container's object lock guards the array, and events are invoked outside it.
class ConnectionPoint : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& container, const IID& iid,
                    CComMultiThreadModel::AutoCriticalSection& lock);
    virtual ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** result) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    // The sinks advised now, in slot order, with their cookies.
    HRESULT EnumConnections(IEnumConnections** connections) override;

    const IID& Iid() const { return m_iid; }
    // Slots in use or free; read once before walking them.
    size_t SinkCount();
    // The sink of a slot with a reference for the caller, taken under the lock; empty for a free slot.
    CComPtr<IDispatch> SinkAt(size_t slot);
    // Invokes the event on every sink in slot order with locale 0x400 and DISPATCH_METHOD; the
    // arguments stand last first. A sink that answers RPC_E_DISCONNECTED or CO_E_OBJNOTCONNECTED is
    // unadvised; other results are ignored.
    void Fire(DISPID dispid, std::span<VARIANT> argumentsLastFirst);
    // Unadvises the slot when it still holds the sink.
    void DropSink(size_t slot, IDispatch* sink);

protected:
    // After a sink was added or removed, outside the lock; sinks is the number now advised.
    virtual void OnAdvised(size_t sinks);
    virtual void OnUnadvised(size_t sinks);

private:
    IConnectionPointContainer& m_container;
    const IID m_iid;
    CComMultiThreadModel::AutoCriticalSection& m_lock;
    std::vector<IDispatch*> m_sinks;
};

// FindConnectionPoint and EnumConnectionPoints over the points a class T lists in
// std::span<ConnectionPoint* const> ConnectionPoints().
template <class T> class IConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (!points)
            return E_POINTER;
        *points = nullptr;
        std::vector<IConnectionPoint*> held;
        for (ConnectionPoint* point : static_cast<T*>(this)->ConnectionPoints()) {
            point->AddRef();
            held.push_back(point);
        }
        return CreateEnumConnectionPoints(std::move(held), points);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (!point)
            return E_POINTER;
        *point = nullptr;
        for (ConnectionPoint* candidate : static_cast<T*>(this)->ConnectionPoints()) {
            if (candidate->Iid() == iid) {
                candidate->AddRef();
                *point = candidate;
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }

protected:
    ~IConnectionPointContainerImpl() = default;
};

// The class information of a creatable class of a registered library.
HRESULT GetClassTypeInfo(const GUID& libid, WORD major, WORD minor, REFCLSID clsid, ITypeInfo** typeInfo);

template <const CLSID* Class, const IID* Source, const GUID* Library, WORD Major, WORD Minor>
class IProvideClassInfo2Impl : public IProvideClassInfo2 {
public:
    HRESULT GetClassInfo(ITypeInfo** typeInfo) override {
        return GetClassTypeInfo(*Library, Major, Minor, *Class, typeInfo);
    }
    HRESULT GetGUID(DWORD kind, GUID* guid) override {
        if (!guid)
            return E_POINTER;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
            return E_INVALIDARG;
        *guid = *Source;
        return S_OK;
    }

protected:
    ~IProvideClassInfo2Impl() = default;
};

} // namespace platform::com
