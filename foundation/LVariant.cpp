/*
 * Reads automation arguments out of a variant, whichever way they were passed. The readers that
 * return a type, and GetRounded, first let Value look through the references into a plain VARIANT
 * and then decide by the type found there. GetBool leaves types other than VT_BOOL to GetShort, so
 * numbers are judged in one place.
 */
#include "foundation/LVariant.h"

#include <cmath>

bool CLVariant::Value(VARIANT& value) const {
    return platform::DereferenceVariant(*this, value);
}

VARTYPE CLVariant::GetString(CString& text) const {
    VARIANT value;
    if (!Value(value))
        return vt & ~VT_BYREF;
    if (value.vt == VT_ERROR)
        return 0;
    if (value.vt == VT_BSTR)
        text = CString(platform::BstrToWide(value.bstrVal));
    return value.vt;
}

VARTYPE CLVariant::GetLong(LONG& result) const {
    VARIANT value;
    if (!Value(value))
        return vt & ~VT_BYREF;
    if (value.vt == VT_ERROR)
        return 0;
    if (value.vt == VT_I2)
        result = value.iVal;
    else if (value.vt == VT_I4)
        result = value.lVal;
    return value.vt;
}

VARTYPE CLVariant::GetShort(SHORT& result) const {
    VARIANT value;
    if (!Value(value))
        return vt & ~VT_BYREF;
    if (value.vt == VT_ERROR)
        return 0;
    if (value.vt == VT_I2) {
        result = value.iVal;
    } else if (value.vt == VT_I4) {
        // The low 16 bits are taken as a signed number: 70000 gives 4464 and 65535 gives -1.
        result = SHORT(value.lVal & 0xFFFF);
        return VT_I2;
    }
    return value.vt;
}

VARTYPE CLVariant::GetBool(bool& result) const {
    VARIANT value;
    if (!Value(value))
        return vt & ~VT_BYREF;
    if (value.vt == VT_ERROR)
        return 0;
    if (value.vt == VT_BOOL) {
        result = value.boolVal == VARIANT_TRUE;
        return VT_BOOL;
    }
    // Stays unset unless GetShort reports VT_I2, so it is read only then.
    SHORT number;
    const VARTYPE type = GetShort(number);
    if (type == VT_I2)
        result = number != 0;
    return type;
}

VARTYPE CLVariant::GetAsDouble(double& result) const {
    VARIANT value;
    if (!Value(value))
        return VT_ERROR;
    switch (value.vt) {
    case VT_R8:
        result = value.dblVal;
        return VT_R8;
    case VT_I2:
        result = value.iVal;
        return VT_R8;
    case VT_EMPTY:
    case VT_ERROR:
        return 0;
    default:
        return VT_ERROR;
    }
}

CString CLVariant::GetAsString() const {
    COleVariant text;
    // Converts into a separate variant, so the one being read keeps its type and value.
    if (FAILED(text.ChangeType(VT_BSTR, this)))
        return CString();
    return CString(platform::BstrToWide(text.bstrVal));
}

bool CLVariant::GetRounded(int decimals, double& result) const {
    VARIANT value;
    if (!Value(value) || value.vt != VT_R8)
        return false;
    const double scale = std::pow(10.0, decimals);
    // 1.25 to one decimal: 12.5 + 0.5 has the floor 13, giving 1.3. Halves go upward below zero
    // too: -2.5 to no decimals gives -2.
    result = std::floor(value.dblVal * scale + 0.5) / scale;
    return true;
}
