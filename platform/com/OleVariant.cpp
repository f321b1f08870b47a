/*
 * Builds, copies, converts and hands over a VARIANT that frees what it holds. Copying goes through
 * VariantCopy, while moves, Attach and Detach carry the raw bytes over and reset the giver, so
 * that one side alone ends up clearing the value.
 */
#include "platform/com/OleVariant.h"

#include <new>

namespace {

void CopyOrThrow(VARIANT* destination, const VARIANT& source) {
    if (VariantCopy(destination, &source) == E_OUTOFMEMORY)
        throw std::bad_alloc();
}

} // namespace

COleVariant::COleVariant(const VARIANT& source) {
    // VariantCopy clears its destination first, so this variant must be a valid empty one by then.
    VariantInit(this);
    CopyOrThrow(this, source);
}

COleVariant::COleVariant(COleVariant&& source) noexcept : VARIANT(source) {
    // Both variants now hold the same pointers; without this reset both destructors would release
    // them.
    VariantInit(&source);
}

COleVariant::COleVariant(const wchar_t* text) {
    VariantInit(this);
    vt = VT_BSTR;
    // Null text becomes an empty string, so a null result here can only mean a failed allocation.
    bstrVal = platform::AllocBstr(text ? text : L"");
    if (!bstrVal)
        throw std::bad_alloc();
}

COleVariant::COleVariant(LONG value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (type == VT_ERROR) {
        vt = VT_ERROR;
        scode = value;
    } else {
        vt = VT_I4;
        lVal = value;
    }
}

COleVariant::COleVariant(SHORT value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        // Stored as the automation truth value, not the number: 5 becomes VARIANT_TRUE, which is
        // -1.
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = value;
    }
}

COleVariant::COleVariant(BYTE value) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

COleVariant::COleVariant(float value) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

COleVariant::COleVariant(double value) {
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

COleVariant& COleVariant::operator=(const VARIANT& source) {
    CopyOrThrow(this, source);
    return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& source) noexcept {
    // Moving onto itself would clear the value before it is taken.
    if (this != &source) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = source;
        VariantInit(&source);
    }
    return *this;
}

HRESULT COleVariant::ChangeType(VARTYPE type, const VARIANT* source) {
    return VariantChangeType(this, source ? source : this, 0, type);
}

VARIANT COleVariant::Detach() {
    const VARIANT value = *this;
    VariantInit(this);
    return value;
}

void COleVariant::Attach(VARIANT& source) {
    if (&source == this)
        return;
    VariantClear(this);
    static_cast<VARIANT&>(*this) = source;
    VariantInit(&source);
}
