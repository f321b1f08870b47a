#pragma once
// How the serial drivers' automation getters hand a value to their client.

#include "devices/framework/PropertyChoices.h"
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

// A choice list of (text, value) pairs as the n x 2 array of the device framework.
inline HRESULT GetAutomationChoices(VARIANT* result,
                                    std::initializer_list<std::pair<const wchar_t*, LONG>> choices) {
    if (!result)
        return E_POINTER;
    CPropertyChoices list;
    for (const auto& [text, value] : choices)
        list.AddChoice(text, value);
    list.GetAsVariant(result);
    return S_OK;
}
