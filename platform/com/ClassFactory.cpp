/*
 * Implements the class factory by handing the work on: the creator function makes the objects and
 * the module counts the locks.
 */
#include "platform/com/ClassFactory.h"

HRESULT CComClassFactory::InternalQueryInterface(REFIID iid, void** result) {
    static constexpr platform::com::ComInterfaceEntry<CComClassFactory> kMap[] = {
        platform::com::ComInterface<CComClassFactory, IClassFactory>(IID_IClassFactory)};
    return platform::com::QueryInterfaceFromMap<CComClassFactory>(this, kMap, iid, result);
}

HRESULT CComClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // The result is already null here, so a refused call leaves no stale pointer with the caller.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return m_creator(iid, result);
}

HRESULT CComClassFactory::LockServer(BOOL lock) {
    // Without a module the call still succeeds and counts nothing.
    if (m_module) {
        if (lock)
            m_module->Lock();
        else
            m_module->Unlock();
    }
    return S_OK;
}
