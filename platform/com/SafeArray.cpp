/*
 * Creates, reads, writes, copies and destroys automation arrays. One zeroed block holds a private
 * header followed by the descriptor, and callers get a pointer to the descriptor; the elements lie
 * apart, in memory allocated here or lent by another object. The creating functions all end in
 * Create, and SafeArrayDestroy undoes its work from the header and the feature flags. Element
 * access goes through Offset, which checks the indices, then through CopyElement and
 * ReleaseElement, which follow the flags to decide what a slot owns. A positive lock count makes
 * SafeArrayDestroy refuse.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/TypeLib.h"
#include "platform/com/ValueSize.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The element type and, for records, their description live in front of the descriptor, where
// automation keeps them too; after them, for elements in memory another object holds, that object
// and what releases it.
constexpr size_t kHeader = 32;
// The VARTYPE sits at byte 0, and the three pointers follow at 8, 16 and 24, which fills the 32
// bytes exactly. Header fields are found by stepping back kHeader bytes from the descriptor, so
// Create, RecordInfoOf, SafeArrayGetVartype and SafeArrayDestroy must agree on these offsets.
constexpr size_t kRecordInfoAt = 8;
constexpr size_t kHolderAt = 16;
constexpr size_t kReleaseAt = 24;
constexpr uint64_t kMaxDataBytes = 0x80000000;

// SAFEARRAY already contains one bound, so three dimensions add two more. The count must be at
// least 1, or the subtraction wraps; Create checks that before it calls.
size_t DescriptorBytes(UINT dimensions) {
    return kHeader + sizeof(SAFEARRAY) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
}

// Through a pointer, so that bounds beyond the declared first one are reached without indexing past it.
SAFEARRAYBOUND* Bounds(SAFEARRAY* array) {
    return array->rgsabound;
}

// The bound of a dimension counted from 0 in dimension order.
SAFEARRAYBOUND& BoundOf(SAFEARRAY* array, UINT dimension) {
    // Bounds are stored last dimension first: with three dimensions, dimension 0 is at index 2 and
    // dimension 2 at index 0.
    return Bounds(array)[array->cDims - 1 - dimension];
}

// What the elements of an array of the type own.
USHORT OwnedElements(VARTYPE type) {
    switch (type) {
    case VT_BSTR:
        return FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_VARIANT;
    default:
        return 0;
    }
}

// Bytes per element and the features that say what the elements own; 0 for types arrays cannot hold.
ULONG ElementSize(VARTYPE type, USHORT& features) {
    features = USHORT(FADF_HAVEVARTYPE | OwnedElements(type));
    return platform::com::ValueSize(type);
}

// The pointer is borrowed: the array keeps its own reference, and a caller that passes it on must
// add one. Create sets FADF_RECORD only together with a stored description, so code that has seen
// the flag may use the result without a null test.
IRecordInfo* RecordInfoOf(SAFEARRAY* array) {
    IRecordInfo* info = nullptr;
    if (array->fFeatures & FADF_RECORD)
        std::memcpy(&info, reinterpret_cast<BYTE*>(array) - kHeader + kRecordInfoAt, sizeof info);
    return info;
}

// A dimension without elements makes the product 0, so loops over the elements do nothing. The
// order of the bounds does not matter here.
uint64_t ElementCount(SAFEARRAY* array) {
    uint64_t count = 1;
    for (UINT i = 0; i < array->cDims; ++i)
        count *= Bounds(array)[i].cElements;
    return count;
}

// The index is a flat position as Offset computes it, not a caller's index, and it is not checked
// here.
BYTE* ElementAt(SAFEARRAY* array, uint64_t index) {
    return static_cast<BYTE*>(array->pvData) + index * array->cbElements;
}

void ReleaseElement(SAFEARRAY* array, BYTE* element) {
    if (array->fFeatures & FADF_BSTR) {
        BSTR text;
        std::memcpy(&text, element, sizeof text);
        SysFreeString(text);
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* object;
        std::memcpy(&object, element, sizeof object);
        if (object)
            object->Release();
    } else if (array->fFeatures & FADF_VARIANT) {
        VariantClear(reinterpret_cast<VARIANT*>(element));
    } else if (array->fFeatures & FADF_RECORD) {
        RecordInfoOf(array)->RecordClear(element);
    }
    // The zeroed slot reads as null or empty, so releasing it a second time finds nothing to free.
    std::memset(element, 0, array->cbElements);
}

// Copies one element's value into a zeroed element slot; what the slot gets it owns.
HRESULT CopyElement(SAFEARRAY* array, BYTE* target, const void* value, bool valueIsSlot) {
    // Strings and interfaces come in two forms. With valueIsSlot the value points to a slot that
    // contains the pointer; without it the value is the pointer itself, as SafeArrayPutElement
    // receives it. For variants, records and plain values it is the address of the data either
    // way.
    if (array->fFeatures & FADF_BSTR) {
        BSTR text;
        if (valueIsSlot) {
            std::memcpy(&text, value, sizeof text);
        } else {
            text = static_cast<BSTR>(const_cast<void*>(value));
        }
        BSTR copy = nullptr;
        // The length is passed on, so zero characters inside the string are copied too. A null
        // string stays null and is no failure.
        if (text && !(copy = SysAllocStringLen(text, SysStringLen(text))))
            return E_OUTOFMEMORY;
        std::memcpy(target, &copy, sizeof copy);
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* object;
        if (valueIsSlot) {
            std::memcpy(&object, value, sizeof object);
        } else {
            object = static_cast<IUnknown*>(const_cast<void*>(value));
        }
        if (object)
            object->AddRef();
        std::memcpy(target, &object, sizeof object);
    } else if (array->fFeatures & FADF_VARIANT) {
        auto* slot = reinterpret_cast<VARIANT*>(target);
        VariantInit(slot);
        return VariantCopy(slot, static_cast<const VARIANT*>(value));
    } else if (array->fFeatures & FADF_RECORD) {
        return RecordInfoOf(array)->RecordCopy(const_cast<void*>(value), target);
    } else {
        std::memcpy(target, value, array->cbElements);
    }
    return S_OK;
}

// Turns one index per dimension into a flat position, the first dimension varying fastest. With 3
// by 4 elements and lower bounds of 0, indices {2, 1} give 2 + 1 * 3 = 5. The offset is meaningful
// only when the result is S_OK.
HRESULT Offset(SAFEARRAY* array, const LONG* indices, uint64_t& offset) {
    if (!array || !indices)
        return E_INVALIDARG;
    offset = 0;
    uint64_t stride = 1;
    for (UINT dimension = 0; dimension < array->cDims; ++dimension) {
        const SAFEARRAYBOUND& bound = BoundOf(array, dimension);
        // Widened to 64 bits because the difference of two LONGs may not fit in one, for example
        // 2000000000 less a lower bound of -2000000000.
        const int64_t index = int64_t(indices[dimension]) - bound.lLbound;
        if (index < 0 || uint64_t(index) >= bound.cElements)
            return DISP_E_BADINDEX;
        offset += uint64_t(index) * stride;
        stride *= bound.cElements;
    }
    return S_OK;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) {
    return SafeArrayCreateEx(type, dimensions, bounds, nullptr);
}

namespace {

// The elements are allocated (zeroed or not) unless they are given in held, the memory of another object.
struct SHeldElements {
    void* data = nullptr;
    void* holder = nullptr;
    void (*release)(void*) = nullptr;
};

// Bounds are given in dimension order, and a null result covers bad arguments and lack of memory
// alike. When it fails, held elements are neither freed nor released, so they remain the caller's.
SAFEARRAY* Create(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds, void* extra, bool zeroed,
                  const SHeldElements& held = {}) {
    USHORT features;
    ULONG elementSize = ElementSize(type, features);
    auto* recordInfo = type == VT_RECORD ? static_cast<IRecordInfo*>(extra) : nullptr;
    if (recordInfo) {
        // This replaces the flags from ElementSize, FADF_HAVEVARTYPE included; the type can still
        // be read from the header.
        features = FADF_RECORD;
        if (FAILED(recordInfo->GetSize(&elementSize)))
            return nullptr;
    }
    // The dimension count has to fit the 16-bit cDims.
    if (elementSize == 0 || dimensions == 0 || dimensions > 0xFFFF || !bounds)
        return nullptr;
    uint64_t bytes = elementSize;
    for (UINT i = 0; i < dimensions; ++i) {
        bytes *= bounds[i].cElements;
        // Tested after each factor so that the product cannot overflow: at most 2^31 times a
        // 32-bit count stays within 64 bits. Exactly kMaxDataBytes is still accepted.
        if (bytes > kMaxDataBytes)
            return nullptr;
    }
    auto* block = static_cast<BYTE*>(std::calloc(1, DescriptorBytes(dimensions)));
    // An empty array gets one byte, since an allocation of zero bytes may return null and would
    // look like a failure.
    const size_t dataBytes = bytes > 0 ? size_t(bytes) : 1;
    void* data = held.data ? held.data : zeroed ? std::calloc(dataBytes, 1) : std::malloc(dataBytes);
    if (!block || !data) {
        std::free(block);
        if (!held.data)
            std::free(data);
        return nullptr;
    }
    // The block came zeroed from calloc, so header fields not written below stay null.
    // SafeArrayDestroy relies on this: a null release function means that the elements were
    // allocated here.
    std::memcpy(block, &type, sizeof type);
    if (held.data) {
        std::memcpy(block + kHolderAt, &held.holder, sizeof held.holder);
        std::memcpy(block + kReleaseAt, &held.release, sizeof held.release);
    }
    if (recordInfo) {
        recordInfo->AddRef();
        std::memcpy(block + kRecordInfoAt, &recordInfo, sizeof recordInfo);
    }
    auto* array = new (block + kHeader) SAFEARRAY{};
    array->cDims = USHORT(dimensions);
    array->fFeatures = features;
    array->cbElements = elementSize;
    array->pvData = data;
    for (UINT i = 0; i < dimensions; ++i)
        BoundOf(array, i) = bounds[i];
    return array;
}

} // namespace

SAFEARRAY* SafeArrayCreateEx(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds, void* extra) {
    return Create(type, dimensions, bounds, extra, true);
}

// Types whose elements own something are refused, because the unset bytes would later be taken for
// pointers and released. The caller must write the elements before reading them.
SAFEARRAY* SafeArrayCreateUnfilled(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) {
    if (type == VT_RECORD || OwnedElements(type) != 0)
        return nullptr;
    return Create(type, dimensions, bounds, nullptr, false);
}

// On success the array takes charge of the holder and passes it to release when it is destroyed.
// The data must be aligned to the element size: for 8-byte elements, address 4100 is refused
// because it leaves a remainder of 4.
SAFEARRAY* SafeArrayCreateOver(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds, void* data,
                               void* holder, void (*release)(void*)) {
    const ULONG size = platform::com::ValueSize(type);
    if (type == VT_RECORD || OwnedElements(type) != 0 || !data || !release || size == 0 ||
        reinterpret_cast<uintptr_t>(data) % size != 0)
        return nullptr;
    return Create(type, dimensions, bounds, nullptr, false, {data, holder, release});
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array)
        return S_OK;
    // Refused before anything is released, so a locked array stays whole and can be destroyed
    // after its last unlock.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    // Only strings, interfaces, variants and records own something; plain values need no walk.
    if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT | FADF_RECORD)) {
        const uint64_t count = ElementCount(array);
        for (uint64_t i = 0; i < count; ++i)
            ReleaseElement(array, ElementAt(array, i));
    }
    // Comes after the walk above, since RecordClear on the elements still needs the description.
    if (IRecordInfo* recordInfo = RecordInfoOf(array))
        recordInfo->Release();
    BYTE* block = reinterpret_cast<BYTE*>(array) - kHeader;
    void (*release)(void*) = nullptr;
    // Tells lent elements from allocated ones. Lent memory goes back through its holder and must
    // not reach free.
    std::memcpy(&release, block + kReleaseAt, sizeof release);
    if (release) {
        void* holder = nullptr;
        std::memcpy(&holder, block + kHolderAt, sizeof holder);
        release(holder);
    } else {
        std::free(array->pvData);
    }
    std::free(block);
    return S_OK;
}

// The copy has its own element memory even when the source's is lent, and it starts unlocked. A
// null source gives a null copy and S_OK.
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
    if (!copy)
        return E_INVALIDARG;
    *copy = nullptr;
    if (!source)
        return S_OK;
    VARTYPE type;
    SafeArrayGetVartype(source, &type);
    std::vector<SAFEARRAYBOUND> bounds(source->cDims);
    // Read back in dimension order, which is what Create expects before it reverses them again.
    for (UINT i = 0; i < source->cDims; ++i)
        bounds[i] = BoundOf(source, i);
    SAFEARRAY* result = SafeArrayCreateEx(type, source->cDims, bounds.data(), RecordInfoOf(source));
    if (!result)
        return E_OUTOFMEMORY;
    const uint64_t count = ElementCount(source);
    for (uint64_t i = 0; i < count; ++i) {
        const HRESULT hr = CopyElement(result, ElementAt(result, i), ElementAt(source, i), true);
        if (FAILED(hr)) {
            // The slots not reached yet are still zero from the creation, so destroying the
            // partial copy releases only what was copied.
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

// An array without a record description gives E_INVALIDARG and a null pointer. On success the
// caller owns a reference and must release it.
HRESULT SafeArrayGetRecordInfo(SAFEARRAY* array, IRecordInfo** recordInfo) {
    if (!array || !recordInfo)
        return E_INVALIDARG;
    *recordInfo = RecordInfoOf(array);
    if (!*recordInfo)
        return E_INVALIDARG;
    (*recordInfo)->AddRef();
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array) {
    return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
    if (!array || !type)
        return E_INVALIDARG;
    std::memcpy(type, reinterpret_cast<BYTE*>(array) - kHeader, sizeof *type);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions count from 1 for callers and from 0 in BoundOf.
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    *bound = BoundOf(array, dimension - 1).lLbound;
    return S_OK;
}

// The upper bound is the last valid index: a lower bound of 1 with 3 elements gives 3. An empty
// dimension gives one less than its lower bound, so 0 with no elements gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& limits = BoundOf(array, dimension - 1);
    *bound = LONG(int64_t(limits.lLbound) + int64_t(limits.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (!array)
        return E_INVALIDARG;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (!array)
        return E_INVALIDARG;
    // An unlock without a matching lock is refused; otherwise the count would wrap and the array
    // would seem locked.
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

// The lock lasts until SafeArrayUnaccessData, so each successful call needs one, or
// SafeArrayDestroy will keep refusing.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data)
        return E_INVALIDARG;
    SafeArrayLock(array);
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    return SafeArrayUnlock(array);
}

// The pointer leads into the array's own memory and takes no lock, so it is valid only while the
// array exists. What the slot holds still belongs to the array.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element) {
    if (!element)
        return E_INVALIDARG;
    uint64_t offset;
    const HRESULT hr = Offset(array, indices, offset);
    if (SUCCEEDED(hr))
        *element = ElementAt(array, offset);
    return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value) {
    uint64_t offset;
    HRESULT hr = Offset(array, indices, offset);
    if (FAILED(hr))
        return hr;
    // For strings and interfaces a null value is itself an element; for the other types it would
    // be an address to read from.
    if (!value && !(array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)))
        return E_INVALIDARG;
    // Copied aside first, so that a value taken from the array itself survives the release of the slot.
    std::vector<BYTE> fresh(array->cbElements);
    hr = CopyElement(array, fresh.data(), value, false);
    // The old element has not been touched yet, so a failed copy leaves the array as it was.
    if (FAILED(hr))
        return hr;
    BYTE* element = ElementAt(array, offset);
    ReleaseElement(array, element);
    // Moves ownership into the slot: the vector frees only its bytes, not the string or reference
    // they hold.
    std::memcpy(element, fresh.data(), fresh.size());
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
    uint64_t offset;
    const HRESULT hr = Offset(array, indices, offset);
    if (FAILED(hr))
        return hr;
    if (!value)
        return E_INVALIDARG;
    // The caller receives a copy of its own and must free the string, release the interface or
    // clear the variant. The target needs room for cbElements bytes, and a string or interface
    // pointer already there is overwritten without being released.
    return CopyElement(array, static_cast<BYTE*>(value), ElementAt(array, offset), true);
}
