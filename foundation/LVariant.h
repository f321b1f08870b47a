#pragma once
// The program's variant and the readers of automation arguments: each reader takes a value by value,
// by reference or inside a referenced variant, writes its output only when it can give a value, and
// returns the type it found (reference bit cleared), or 0 for a missing optional argument (VT_ERROR),
// so that callers keep their defaults.

#include "platform/classlib/CString.h"
#include "platform/com/OleVariant.h"

class CLVariant : public COleVariant {
public:
    CLVariant() = default;
    CLVariant(const VARIANT& source) : COleVariant(source) {}
    CLVariant(const CLVariant& source) : COleVariant(source) {}
    CLVariant(const CString& text) : COleVariant(text) {}
    CLVariant(LONG value, VARTYPE type = VT_I4) : COleVariant(value, type) {}
    virtual ~CLVariant() = default;

    CLVariant& operator=(const VARIANT& source) {
        COleVariant::operator=(source);
        return *this;
    }
    CLVariant& operator=(const CLVariant& source) { return *this = static_cast<const VARIANT&>(source); }

    // VT_BSTR.
    VARTYPE GetString(CString& text) const;
    // VT_I2 (sign-extended) and VT_I4.
    VARTYPE GetLong(LONG& value) const;
    // VT_I2, and VT_I4 cut to its low 16 bits (reported as VT_I2).
    VARTYPE GetShort(SHORT& value) const;
    // VT_BOOL: true only for VARIANT_TRUE; other types through GetShort: true when not 0.
    VARTYPE GetBool(bool& value) const;
    // VT_R8, and VT_I2 converted (reported as VT_R8); VT_EMPTY gives 0 without output; any other type
    // reports VT_ERROR without output.
    VARTYPE GetAsDouble(double& value) const;
    // The value converted to text as VariantChangeType converts it; empty when it converts to none.
    CString GetAsString() const;
    // A VT_R8 rounded half up to the decimals; false for other types.
    bool GetRounded(int decimals, double& value) const;

private:
    // What the variant holds, looked through its references; false for a broken reference.
    bool Value(VARIANT& value) const;
};
