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
    PutWord(record + 2, variant.wReserved1);
    PutWord(record + 4, variant.wReserved2);
    PutWord(record + 6, variant.wReserved3);
    const ULONGLONG value = HoldsPointer(variant.vt) ? 0 : variant.ullVal;
    for (int i = 0; i < 8; ++i)
        record[8 + i] = BYTE(value >> (8 * i));
}

bool LoadVariantRecord(const BYTE* record, VARIANT& variant) {
    VariantClear(&variant);
    const VARTYPE type = GetWord(record);
    if (!IsValidVariantType(type) || (type & (VT_ARRAY | VT_BYREF)) || type == VT_RECORD)
        return false;
    variant.vt = type;
    variant.wReserved1 = GetWord(record + 2);
    variant.wReserved2 = GetWord(record + 4);
    variant.wReserved3 = GetWord(record + 6);
    if (HoldsPointer(type))
        return true;
    ULONGLONG value = 0;
    for (int i = 0; i < 8; ++i)
        value |= ULONGLONG(record[8 + i]) << (8 * i);
    variant.ullVal = value;
    return true;
}

} // namespace platform
