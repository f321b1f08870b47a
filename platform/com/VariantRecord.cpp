/*
 * Writes a VARIANT into 16 bytes and reads it back, each number taken apart by shifts, so that
 * neither the byte order nor the pointer size of the machine shows in the record. Both directions
 * share one rule for which types hold a pointer: such a value is written as zeros, and its bytes
 * are never read back as an address.
 */
#include "platform/com/VariantRecord.h"

namespace platform {
namespace {

bool HoldsPointer(VARTYPE type) {
    return (type & (VT_ARRAY | VT_BYREF)) || type == VT_BSTR || type == VT_DISPATCH || type == VT_UNKNOWN ||
           type == VT_RECORD;
}

void PutWord(BYTE* at, WORD value) {
    at[0] = BYTE(value);
    at[1] = BYTE(value >> 8);
}

WORD GetWord(const BYTE* at) {
    return WORD(at[0] | (at[1] << 8));
}

} // namespace

void StoreVariantRecord(const VARIANT& variant, BYTE* record) {
    PutWord(record, variant.vt);
    if (variant.vt == VT_DECIMAL) {
        // A decimal fills the record after the type word: scale, sign, the high and the low magnitude.
        const DECIMAL& decimal = variant.decVal;
        // A negative decimal with two places gives the word 0x8002, so byte 2 holds the scale and
        // byte 3 the sign.
        PutWord(record + 2, WORD(decimal.scale | decimal.sign << 8));
        PutWord(record + 4, WORD(decimal.Hi32));
        PutWord(record + 6, WORD(decimal.Hi32 >> 16));
    } else {
        PutWord(record + 2, variant.wReserved1);
        PutWord(record + 4, variant.wReserved2);
        PutWord(record + 6, variant.wReserved3);
    }
    const ULONGLONG value = HoldsPointer(variant.vt)   ? 0
                            : variant.vt == VT_DECIMAL ? variant.decVal.Lo64
                                                       : variant.ullVal;
    for (int i = 0; i < 8; ++i)
        record[8 + i] = BYTE(value >> (8 * i));
}

bool LoadVariantRecord(const BYTE* record, VARIANT& variant) {
    VariantClear(&variant);
    const VARTYPE type = GetWord(record);
    // The variant has been cleared by now, so a refusal here leaves it empty.
    if (!IsValidVariantType(type) || (type & (VT_ARRAY | VT_BYREF)) || type == VT_RECORD)
        return false;
    ULONGLONG value = 0;
    for (int i = 0; i < 8; ++i)
        value |= ULONGLONG(record[8 + i]) << (8 * i);
    variant.vt = type;
    if (type == VT_DECIMAL) {
        const WORD scaleAndSign = GetWord(record + 2);
        variant.decVal.scale = BYTE(scaleAndSign);
        variant.decVal.sign = BYTE(scaleAndSign >> 8);
        variant.decVal.Hi32 = GetWord(record + 4) | ULONG(GetWord(record + 6)) << 16;
        variant.decVal.Lo64 = value;
        // Scale and sign come from the record, so they are checked before the decimal is handed
        // out; VariantInit takes back the type set above.
        if (variant.decVal.scale > DECIMAL_MAX_SCALE || (variant.decVal.sign & ~DECIMAL_NEG)) {
            VariantInit(&variant);
            return false;
        }
        return true;
    }
    variant.wReserved1 = GetWord(record + 2);
    variant.wReserved2 = GetWord(record + 4);
    variant.wReserved3 = GetWord(record + 6);
    if (!HoldsPointer(type))
        variant.ullVal = value;
    return true;
}

} // namespace platform
