#pragma once
// How the serial drivers' automation getters hand a value to their client.

#include "platform/classlib/CString.h"
#include "platform/com/Bstr.h"

template <class T> HRESULT GetAutomationValue(T* target, T value) {
    if (!target)
        return E_POINTER;
    *target = value;
    return S_OK;
}

inline HRESULT GetAutomationText(BSTR* target, const CString& text) {
    if (!target)
        return E_POINTER;
    *target = platform::AllocBstr(text.Str());
    return *target ? S_OK : E_OUTOFMEMORY;
}
