/*
 * Serves a model's children as a COM collection. The caller's ItemDispatch decides which children
 * count as items; the rest still take up an index, so count and positions stay those of the
 * children.
 */
#include "automation/windows/CollectionAccess.h"

#include "automation/core/Model.h"
#include "platform/com/EnumVariant.h"

#include <vector>

IDispatch* AnyChildDispatch(CModel* child) {
    IDispatch* dispatch = nullptr;
    if (!child || FAILED(child->IdentityQueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return nullptr;
    return dispatch;
}

HRESULT GetCollectionCount(const CModel& collection, LONG* count) {
    if (!count)
        return E_POINTER;
    *count = collection.GetChildCount();
    return S_OK;
}

HRESULT GetCollectionItem(const CModel& collection, LONG index, VARIANT* item, ItemDispatch dispatchOf) {
    if (!item)
        return E_POINTER;
    // The result is set to a null VT_UNKNOWN before the index is checked, so a caller can clear it
    // even after E_INVALIDARG.
    VariantInit(item);
    item->vt = VT_UNKNOWN;
    item->punkVal = nullptr;
    if (index < 1 || index > collection.GetChildCount())
        return E_INVALIDARG;
    // COM callers count from 1 and the model from 0: item 1 is child 0.
    if (IDispatch* dispatch = dispatchOf(collection.GetChild(index - 1))) {
        item->vt = VT_DISPATCH;
        item->pdispVal = dispatch;
    }
    return S_OK;
}

HRESULT GetCollectionEnum(const CModel& collection, IUnknown** enumerator, ItemDispatch dispatchOf) {
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    std::vector<VARIANT> items(size_t(collection.GetChildCount()));
    for (size_t i = 0; i < items.size(); ++i) {
        VariantInit(&items[i]);
        if (IDispatch* dispatch = dispatchOf(collection.GetChild(int32_t(i)))) {
            items[i].vt = VT_DISPATCH;
            items[i].pdispVal = dispatch;
        }
    }
    IEnumVARIANT* result = nullptr;
    const HRESULT hr = platform::com::CreateEnumVARIANT(items, &result);
    // Each dispatch came with a reference that this list owns; clearing gives it back, whether or
    // not the enumerator was created.
    for (VARIANT& item : items)
        VariantClear(&item);
    *enumerator = result;
    return hr;
}
