#pragma once
// The part every test sink shares: an object answering IDispatch and one event interface, with no type
// information; a test's sink adds Invoke.

#include "platform/com/ComObject.h"

namespace platform::com::testing {

template <const IID* Events>
class EventSink : public CComObjectRootEx<CComMultiThreadModel>, public IDispatch {
public:
    virtual ~EventSink() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr ComInterfaceEntry<EventSink> kMap[] = {
            ComInterface<EventSink, IDispatch>(*Events), ComInterface<EventSink, IDispatch>(IID_IDispatch)};
        return QueryInterfaceFromMap<EventSink>(this, kMap, iid, result);
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

} // namespace platform::com::testing
