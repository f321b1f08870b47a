#pragma once
// The automation VARIANT: a type word and a value, with the type codes, flags and error codes of the
// automation standard. In memory it is this process's struct (pointers of 8 bytes); files carry the
// 16-byte form of 32-bit Windows (platform/com/VariantRecord.h).
//
// Ownership as in automation: a VARIANT owns its string, array and interface reference (VariantClear
// frees them, VariantCopy duplicates them); a VT_BYREF variant owns nothing.

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"
#include "platform/wintypes.h"

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DATE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_CY = 6;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_DECIMAL = 14;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;
constexpr VARTYPE VT_INT = 22;
constexpr VARTYPE VT_UINT = 23;
constexpr VARTYPE VT_VOID = 24;
constexpr VARTYPE VT_HRESULT = 25;
constexpr VARTYPE VT_RECORD = 36;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = HRESULT(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006);
constexpr HRESULT DISP_E_BADVARTYPE = HRESULT(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = HRESULT(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = HRESULT(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = HRESULT(0x8002000F);
constexpr HRESULT DISP_E_NONAMEDARGS = HRESULT(0x80020007);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = HRESULT(0x8002801D);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = HRESULT(0x8002802B);

// Currency: a count of ten-thousandths.
struct CY {
    LONGLONG int64;
};

// A decimal number: the 96-bit magnitude Hi32:Lo64 divided by 10 to the power of the scale (0 to 28),
// negative when the sign is DECIMAL_NEG. In a VARIANT it sits in the value, after the type word.
struct DECIMAL {
    USHORT wReserved;
    BYTE scale;
    BYTE sign;
    ULONG Hi32;
    ULONGLONG Lo64;
};
constexpr BYTE DECIMAL_NEG = 0x80;
constexpr BYTE DECIMAL_MAX_SCALE = 28;

struct SAFEARRAY;
struct IRecordInfo;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        CY cyVal;
        DECIMAL decVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        DATE* pdate;
        CY* pcyVal;
        DECIMAL* pdecVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        int8_t cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        int8_t* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
        // VT_RECORD: the record and the description that knows how to copy and clear it; the variant
        // owns both.
        struct {
            void* pvRecord;
            IRecordInfo* pRecInfo;
        };
#pragma GCC diagnostic pop
    };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* variant);
// Frees what the variant owns and makes it VT_EMPTY; DISP_E_BADVARTYPE leaves an unknown type alone.
HRESULT VariantClear(VARIANT* variant);
// Clears the destination, then copies: strings and arrays are duplicated, interfaces get a reference;
// a VT_BYREF variant is copied as the reference.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// As VariantCopy, but a VT_BYREF source gives a copy of the value it refers to (also through a
// referenced VARIANT, which must not itself be a reference: E_INVALIDARG).
HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source);
// Converts the value (of a VT_BYREF source: the value referred to) to the type into the destination,
// which may be the source itself. Numbers and texts use the C locale: integers in decimal, doubles
// with 15 and floats with 7 significant digits, currency and decimals with all their digits (no
// trailing zeros); a float becomes an integer rounded half to even; booleans are -1 and 0, or "True"
// and "False" with VARIANT_ALPHABOOL. A date is a number of days and, as text, "YYYY-MM-DD HH:MM:SS"
// without the date on day 0 and without the time at midnight. Values out of the target's
// range give DISP_E_OVERFLOW, texts that are no number DISP_E_TYPEMISMATCH; the destination is then
// unchanged. Objects convert only to their own type.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);

namespace platform {

// True for the types that a variant may carry (with VT_ARRAY or VT_BYREF where they apply).
bool IsValidVariantType(VARTYPE type);
// A by-value view of what the variant holds, neither copied nor owned: the variant itself, or the value
// its reference points to, also through one referenced VARIANT. False for a null reference, a reference
// to a reference, or an invalid type.
bool DereferenceVariant(const VARIANT& variant, VARIANT& value);

} // namespace platform
