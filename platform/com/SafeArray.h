#pragma once
// Automation arrays: one to many dimensions, each with its element count and lower bound, over one
// block of elements in which the first dimension varies fastest. Indices and the bounds given at
// creation are in dimension order (the first dimension first); the descriptor keeps its bounds in the
// reverse order, as automation lays it out. An array of strings, variants or interfaces owns them.

#include "platform/com/Variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    // cDims bounds follow; the last dimension first.
    SAFEARRAYBOUND rgsabound[1];
};

constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// Null for an element type that arrays cannot hold, no dimensions, or more than 2 GiB of elements.
// The elements start as zeros: empty variants, null strings and interfaces.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// As SafeArrayCreate; for VT_RECORD, extra is the IRecordInfo of the elements, of which the array keeps
// a reference and which copies and clears them (null without one).
SAFEARRAY* SafeArrayCreateEx(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds, void* extra);
// As SafeArrayCreate for elements that own nothing (not strings, variants, interfaces or records), with
// the elements left unset, for a caller that writes all of them at once.
SAFEARRAY* SafeArrayCreateUnfilled(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds);
// As SafeArrayCreateUnfilled over elements that lie in the memory of another object (aligned for their
// type): the array calls release(holder) when it goes, instead of freeing them. Null where
// SafeArrayCreateUnfilled would be, or for data not so aligned.
SAFEARRAY* SafeArrayCreateOver(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds, void* data,
                               void* holder, void (*release)(void*));
// The description of an array of records, with a reference for the caller.
HRESULT SafeArrayGetRecordInfo(SAFEARRAY* array, IRecordInfo** recordInfo);
// DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);

UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
// dimension counts from 1; DISP_E_BADINDEX outside 1..dimensions.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);

HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks the array and gives its element block.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element);

// The value is passed as automation passes it: a BSTR itself for strings, an interface pointer for
// interfaces, and a pointer to the value otherwise (for records: to a record, which Get overwrites
// after clearing it). Put stores a copy (a string copy, a variant copy,
// a new reference); Get hands out a copy that the caller then owns.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
