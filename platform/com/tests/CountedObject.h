/*
 * Refuses every IDispatch request and keeps only a reference count, which a test reads through
 * References().
 */
#pragma once
// An object that only counts its references, to see who adds and who releases them.

#include "platform/com/Unknown.h"

class CountedObject : public IDispatch {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    ULONG AddRef() override { return ++m_references; }
    // Reaching zero destroys nothing, so the object can live on the stack and be inspected after
    // its last release.
    ULONG Release() override { return --m_references; }
    ULONG References() const { return m_references; }

private:
    // Starts at 1, the creator's own reference.
    ULONG m_references = 1;
};
