#pragma once
// Walking a collection as a client's "For Each" does: an enumerator over a snapshot of variants.

#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"

#include <span>

struct IEnumVARIANT : IUnknown {
    // Copies up to count items into items (which the caller clears); S_FALSE when fewer were left.
    // fetched may be null.
    virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    // S_FALSE when fewer than count were left.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // A second enumerator over the same items at the same position.
    virtual HRESULT Clone(IEnumVARIANT** clone) = 0;

protected:
    ~IEnumVARIANT() = default;
};

inline constexpr IID IID_IEnumVARIANT = {
    0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace platform::com {

// An enumerator over copies of the items (E_OUTOFMEMORY when they cannot be copied).
HRESULT CreateEnumVARIANT(std::span<const VARIANT> items, IEnumVARIANT** enumerator);

} // namespace platform::com
