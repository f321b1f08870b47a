/*
 * Checks, resolves, copies and frees VARIANTs. The type word is tested first, because it decides
 * which union member holds the value and whether that value is owned. Both copy functions build an
 * independent duplicate in a local, clear the destination and then move the duplicate in bitwise,
 * so a failure at any step leaves the destination as it was. What CopyOwned acquires (array,
 * string, reference or record), VariantClear gives back, so a new owning type needs a branch in
 * both.
 */
#include "platform/com/Variant.h"

#include "platform/com/SafeArray.h"
#include "platform/com/TypeLib.h"

#include <cstring>

static_assert(sizeof(VARIANT) == 24,
              "a VARIANT is a type word, three reserved words and a value of two pointers (a record)");

namespace {

// Types that may stand alone, in an array or behind a reference. VT_EMPTY, VT_NULL, VT_VARIANT and
// VT_RECORD are absent because IsValidVariantType admits them only in certain forms.
bool IsValueType(VARTYPE base) {
    switch (base) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_DECIMAL:
    case VT_BOOL:
    case VT_ERROR:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return true;
    default:
        return false;
    }
}

// Copies the value of a by-value variant into an empty destination; what the destination gets it owns.
HRESULT CopyOwned(VARIANT& destination, const VARIANT& source) {
    // Scalars are finished by this bitwise copy; the branches below replace or add a reference to
    // whatever is owned. The destination is written only at the end, so a failure leaves it
    // untouched.
    VARIANT copy = source;
    if (source.vt & VT_ARRAY) {
        const HRESULT hr = SafeArrayCopy(source.parray, &copy.parray);
        if (FAILED(hr))
            return hr;
    } else if (source.vt == VT_BSTR && source.bstrVal) {
        // Copying by stored length keeps embedded null characters. A null string skips this branch
        // and stays null.
        copy.bstrVal = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((source.vt == VT_DISPATCH || source.vt == VT_UNKNOWN) && source.punkVal) {
        source.punkVal->AddRef();
    } else if (source.vt == VT_RECORD && source.pRecInfo) {
        if (source.pvRecord) {
            const HRESULT hr = source.pRecInfo->RecordCreateCopy(source.pvRecord, &copy.pvRecord);
            if (FAILED(hr))
                return hr;
        }
        // The reference is taken only once the record copy has succeeded, so the error return
        // above has nothing to release.
        source.pRecInfo->AddRef();
    }
    destination = copy;
    return S_OK;
}

} // namespace

namespace platform {

// Examples: 0x2003 (VT_ARRAY | VT_I4) passes; 0x1003 fails for a bit outside the mask and the two
// flags; 0x4000 fails because VT_EMPTY cannot be referenced; plain VT_VARIANT fails because it
// needs a flag.
bool IsValidVariantType(VARTYPE type) {
    const VARTYPE base = type & VT_TYPEMASK;
    if (type & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF))
        return false;
    if (type & (VT_ARRAY | VT_BYREF))
        return IsValueType(base) || base == VT_VARIANT || base == VT_RECORD;
    return base == VT_EMPTY || base == VT_NULL || base == VT_RECORD || IsValueType(base);
}

bool DereferenceVariant(const VARIANT& variant, VARIANT& value) {
    if (!IsValidVariantType(variant.vt))
        return false;
    if (!(variant.vt & VT_BYREF)) {
        // A bitwise view that still shares the string, array or interface with its source, so
        // clearing it would free the owner's data.
        value = variant;
        return true;
    }
    if (!variant.byref)
        return false;
    const VARTYPE type = variant.vt & ~VT_BYREF;
    if (type == VT_VARIANT) {
        const VARIANT& inner = *variant.pvarVal;
        // Only one level is followed, which also keeps a variant that refers to itself from being
        // chased without end.
        if ((inner.vt & VT_BYREF) || !IsValidVariantType(inner.vt))
            return false;
        value = inner;
        return true;
    }
    VariantInit(&value);
    value.vt = type;
    if (type & VT_ARRAY) {
        value.parray = *variant.pparray;
        return true;
    }
    if (type == VT_RECORD) {
        // A referenced record keeps its pointer directly in the variant, not a pointer to a
        // pointer. It shares storage with byref, so the null test above has covered it.
        value.pvRecord = variant.pvRecord;
        value.pRecInfo = variant.pRecInfo;
        return true;
    }
    switch (type) {
    case VT_I1:
    case VT_UI1:
        std::memcpy(&value.bVal, variant.pbVal, 1);
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        std::memcpy(&value.iVal, variant.piVal, 2);
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        // Copies the bit pattern, so one case serves signed, unsigned, float and error values
        // alike.
        std::memcpy(&value.lVal, variant.plVal, 4);
        break;
    case VT_BSTR:
        value.bstrVal = *variant.pbstrVal;
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        value.punkVal = *variant.ppunkVal;
        break;
    case VT_DECIMAL:
        value.decVal = *variant.pdecVal;
        break;
    default: // the 8-byte types
        std::memcpy(&value.llVal, variant.pllVal, 8);
        break;
    }
    return true;
}

} // namespace platform

void VariantInit(VARIANT* variant) {
    if (!variant)
        return;
    // Overwrites without freeing, so it suits fresh memory or a variant whose contents have
    // already been released.
    std::memset(variant, 0, sizeof *variant);
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* variant) {
    if (!variant)
        return E_INVALIDARG;
    if (!platform::IsValidVariantType(variant->vt))
        return DISP_E_BADVARTYPE;
    if (!(variant->vt & VT_BYREF)) {
        if (variant->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(variant->parray);
            // If the array cannot be destroyed, the variant keeps its type and pointer and so
            // still owns it.
            if (FAILED(hr))
                return hr;
        } else if (variant->vt == VT_BSTR) {
            SysFreeString(variant->bstrVal);
        } else if ((variant->vt == VT_DISPATCH || variant->vt == VT_UNKNOWN) && variant->punkVal) {
            variant->punkVal->Release();
        } else if (variant->vt == VT_RECORD && variant->pRecInfo) {
            // The record goes first, since its description is needed to destroy it and may vanish
            // with the Release.
            variant->pRecInfo->RecordDestroy(variant->pvRecord);
            variant->pRecInfo->Release();
        }
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
    if (!destination || !source)
        return E_INVALIDARG;
    if (destination == source)
        return S_OK;
    if (!platform::IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    VARIANT copy;
    if (source->vt & VT_BYREF) {
        copy = *source;
    } else {
        const HRESULT hr = CopyOwned(copy, *source);
        if (FAILED(hr))
            return hr;
    }
    // Clearing waits until the duplicate exists, because the source may lie inside something the
    // destination owns, such as an element of its array.
    const HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source) {
    if (!destination || !source)
        return E_INVALIDARG;
    if (!platform::IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    // The type word has already passed, so a failure here means a null reference, a nested
    // reference or an invalid inner type.
    if (!platform::DereferenceVariant(*source, value))
        return E_INVALIDARG;
    VARIANT copy;
    HRESULT hr = CopyOwned(copy, value);
    if (FAILED(hr))
        return hr;
    // The source may refer to the destination, or be it. With VT_BYREF | VT_VARIANT pointing at a
    // destination that holds a string, clearing first would free the string about to be copied.
    hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}
