#pragma once
// Hands values to the [out, retval] parameters of automation members: E_POINTER for a null pointer,
// E_OUTOFMEMORY for a string that could not be made.

#include "platform/classlib/CString.h"
#include "platform/com/Bstr.h"

template <class T> HRESULT ReturnValue(T* out, const T& value) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

inline HRESULT ReturnText(BSTR* out, const CString& text) {
    if (!out)
        return E_POINTER;
    *out = platform::AllocBstr(text.Str());
    return *out ? S_OK : E_OUTOFMEMORY;
}
