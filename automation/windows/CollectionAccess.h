#pragma once
// Item and _NewEnum of the collections whose children are their items: index from 1, an empty
// (VT_UNKNOWN, null) item where a child is not one the collection hands out.

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

class CModel;

// The child's IDispatch with a reference for the caller, or null when the child is not an item.
using ItemDispatch = IDispatch* (*)(CModel* child);

IDispatch* AnyChildDispatch(CModel* child);

// E_POINTER for a null count.
HRESULT GetCollectionCount(const CModel& collection, LONG* count);
// E_POINTER for a null item; E_INVALIDARG outside 1 to the child count.
HRESULT GetCollectionItem(const CModel& collection, LONG index, VARIANT* item, ItemDispatch dispatchOf);
// The enumerator holds its own copies, so it outlives changes of the collection.
HRESULT GetCollectionEnum(const CModel& collection, IUnknown** enumerator, ItemDispatch dispatchOf);
