#pragma once
// The root interface of the object model: identity by interface id and reference counting. Objects
// are released, never deleted through an interface pointer.

#include "platform/wintypes.h"

using IID = GUID;
using REFIID = const GUID&;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Automation objects; VARIANT holds them as VT_DISPATCH. The dispatch operations are declared with the
// automation object model.
struct IDispatch : IUnknown {
protected:
    ~IDispatch() = default;
};

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
