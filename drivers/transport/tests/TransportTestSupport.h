#pragma once
// What the transport tests share: texts through automation members, the newest message of a list, and
// the text of a log file in the log folder.

#include "foundation/LMessageBase.h"
#include "platform/classlib/CString.h"
#include "platform/com/Bstr.h"

#include <string>

template <class Device, class Owner>
HRESULT PutText(Device& device, HRESULT (Owner::*put)(BSTR), const wchar_t* text) {
    BSTR value = platform::AllocBstr(text);
    const HRESULT result = (device.*put)(value);
    SysFreeString(value);
    return result;
}

template <class Device, class Owner> std::wstring GetText(Device& device, HRESULT (Owner::*get)(BSTR*)) {
    BSTR value = nullptr;
    (device.*get)(&value);
    std::wstring text = platform::BstrToWide(value);
    SysFreeString(value);
    return text;
}

// Null when the list is empty or missing (the look-up creates no list).
const CLMessageBase* LastMessageOf(const CString& list);
std::string LogFileText(const CString& fileName);
