#pragma once
// The class library's VARIANT wrapper: a VARIANT that owns its value, copies it deeply and clears it
// when it ends. It is a VARIANT, so it passes wherever one is expected.

#include "platform/classlib/CString.h"
#include "platform/com/Variant.h"

class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    // Copies; raise std::bad_alloc when the copy runs out of memory.
    COleVariant(const VARIANT& source);
    COleVariant(const COleVariant& source) : COleVariant(static_cast<const VARIANT&>(source)) {}
    COleVariant(COleVariant&& source) noexcept;
    COleVariant(const wchar_t* text);
    COleVariant(const CString& text) : COleVariant(text.GetString()) {}
    // vt may be VT_I4, VT_ERROR (the value is the code) or VT_BOOL (non-zero is VARIANT_TRUE); any
    // other type gives VT_I4.
    COleVariant(LONG value, VARTYPE vt = VT_I4);
    // vt may be VT_I2 or VT_BOOL; any other type gives VT_I2.
    COleVariant(SHORT value, VARTYPE vt = VT_I2);
    COleVariant(BYTE value);
    COleVariant(float value);
    COleVariant(double value);
    ~COleVariant() { VariantClear(this); }

    COleVariant& operator=(const VARIANT& source);
    COleVariant& operator=(const COleVariant& source) { return *this = static_cast<const VARIANT&>(source); }
    COleVariant& operator=(COleVariant&& source) noexcept;

    void Clear() { VariantClear(this); }
    // Converts this variant, or the source into this one, as VariantChangeType does; on failure this
    // variant keeps its value.
    HRESULT ChangeType(VARTYPE vt, const VARIANT* source = nullptr);
    // Hands the value over to the caller and leaves this variant empty.
    VARIANT Detach();
    // Takes the source's value over (this variant's old value is cleared) and leaves the source empty.
    void Attach(VARIANT& source);
};
