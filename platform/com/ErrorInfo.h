#pragma once
// Rich error information: what failed, where, and the text for the user. A failing member makes an
// error object (CreateErrorInfo), fills it and sets it as its thread's error information; the caller
// takes it with GetErrorInfo after the call (the dispatch layer moves it into EXCEPINFO).

#include "platform/com/Unknown.h"

#include <string_view>

struct IErrorInfo : IUnknown {
    // The interface that defined the error (GUID_NULL when none).
    virtual HRESULT GetGUID(GUID* iid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT SetGUID(REFGUID iid) = 0;
    virtual HRESULT SetSource(const OLECHAR* source) = 0;
    virtual HRESULT SetDescription(const OLECHAR* description) = 0;
    virtual HRESULT SetHelpFile(const OLECHAR* helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

// Tells a caller whether the object's members of an interface set error information.
struct ISupportErrorInfo : IUnknown {
    // S_OK when they do, S_FALSE when not.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

inline constexpr IID IID_IErrorInfo = {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// A new, empty error object (also answering IErrorInfo).
HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);
// Replaces the calling thread's error information (taking a reference); null clears it. reserved is 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
// Hands the calling thread's error information to the caller and clears it; S_FALSE and null when
// there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);

namespace platform::com {

// Makes an error object with these fields (no help file, context 0) the thread's error information.
HRESULT SetThreadErrorInfo(REFGUID iid, std::u16string_view source, std::u16string_view description);

} // namespace platform::com
