/*
 * Serves the server-node tree to automation clients and reports its changes. The nodes hang below
 * m_root, while m_registry finds them by ID and collects what changed. The interface methods check
 * their arguments, then do the work inside AutomationCall, partly through the overloads that take
 * plain C++ types. Client writes go through ChangeNodes to the nodes and on to their observers;
 * FlushEvents takes the other direction, turning the registry's collected lists into arrays for
 * the event sinks.
 */
#include "automation/ModelServerNodes.h"

#include "automation/core/MirellGuids.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeLib.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>

namespace {

constexpr const wchar_t* kSource = L"ModelServerNodes";

// Lets ArrayPtr free an array when something throws before it is handed over.
struct SArrayDestroyer {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, SArrayDestroyer>;

// Fills the elements of a one-dimensional array, one per node.
template <class Element, class Fill>
ArrayPtr Filled(ArrayPtr array, const CServerNodeList& nodes, Fill fill) {
    // The create functions report failure by returning null. Element has to match the type the
    // array was created with, since the data is written through a plain pointer.
    if (!array)
        throw std::bad_alloc();
    void* data = nullptr;
    SafeArrayAccessData(array.get(), &data);
    auto* elements = static_cast<Element*>(data);
    for (size_t index = 0; index < nodes.size(); ++index)
        fill(elements[index], *nodes[index]);
    // Unlocked before it is returned, because SafeArrayDestroy refuses an array that is still
    // locked.
    SafeArrayUnaccessData(array.get());
    return array;
}

// An empty list gives an array of no elements, not null, so a childless node still hands out a
// valid array.
ArrayPtr IdArray(const CServerNodeList& nodes) {
    return Filled<LONG>(ArrayPtr(SafeArrayCreateVector(VT_I4, 0, ULONG(nodes.size()))), nodes,
                        [](LONG& id, const CServerNode& node) { id = node.GetID(); });
}

// A VT_RECORD array needs the record's description from the type library, which is why a failed
// lookup ends here with an error instead of an array.
ArrayPtr ChangeArray(const CServerNodeList& nodes) {
    CComPtr<IRecordInfo> record;
    const HRESULT hr = GetRecordInfoFromGuids(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor, 0,
                                              GUID_UDT_SERVERNODE_CHANGE, record.Put());
    if (FAILED(hr))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"The type library has no server-node change record.", kSource, __LINE__));
    SAFEARRAYBOUND bound{ULONG(nodes.size()), 0};
    return Filled<UDT_SERVERNODE_CHANGE>(ArrayPtr(SafeArrayCreateEx(VT_RECORD, 1, &bound, record.Get())),
                                         nodes, [](UDT_SERVERNODE_CHANGE& change, const CServerNode& node) {
                                             change.NodeID = node.GetID();
                                             const COleVariant value = node.GetValue();
                                             // VariantCopy gives the record its own copy of a
                                             // string, so it outlives the local value. It clears
                                             // the target first, which works because new array
                                             // elements are zeroed and so read as VT_EMPTY.
                                             VariantCopy(&change.Value, &value);
                                         });
}

// Compares the whole type word, so a flag is enough to fail: VT_I4 passes, VT_ARRAY | VT_I4 and
// VT_BYREF | VT_I4 do not. VT_EMPTY and object types fail as well.
bool IsScalar(VARTYPE type) {
    switch (type) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_BSTR:
        return true;
    default:
        return false;
    }
}

// ChangeNodes reads the array's memory directly as UDT_SERVERNODE_CHANGE, so this has to hold
// first. The GUID shows that the records are of the right type; the size comparison shows that
// stepping by the C++ struct lands on each element.
bool IsChangeRecordVector(SAFEARRAY* array) {
    VARTYPE type = VT_EMPTY;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) ||
        type != VT_RECORD)
        return false;
    CComPtr<IRecordInfo> record;
    GUID guid{};
    ULONG size = 0;
    return SUCCEEDED(SafeArrayGetRecordInfo(array, record.Put())) && record &&
           SUCCEEDED(record->GetGuid(&guid)) && guid == GUID_UDT_SERVERNODE_CHANGE &&
           SUCCEEDED(record->GetSize(&size)) && size == SafeArrayGetElemsize(array) &&
           size == sizeof(UDT_SERVERNODE_CHANGE);
}

// The array stays ours: a sink that replaces the reference changes nothing here.
void FireArray(CProxy_IMirellEvents& events, void (CProxy_IMirellEvents::*fire)(SAFEARRAY*&),
               ArrayPtr array) {
    SAFEARRAY* reference = array.get();
    (events.*fire)(reference);
}

} // namespace

// The nodes keep to m_registry, which is declared before m_root and is therefore constructed first
// and destroyed last.
CModelServerNodes::CModelServerNodes()
    : m_root(CServerNodeRef::Adopt(
          new CServerNode(&m_registry, nullptr, L"Root", 0, COleVariant(), eServerNodeConst))) {
    m_root->CreateChild(L"Test1", 1, COleVariant(LONG(5)));
    m_root->CreateChild(L"Test2", 2, COleVariant(LONG(8)));
}

CModelServerNodes::~CModelServerNodes() {
    m_root->Remove();
}

// VariantCopy clears what the value held, so the caller must pass an initialised VARIANT.
void CModelServerNodes::RegisterNode(LONG id, VARIANT& value) {
    const CServerNodeRef node = m_registry.FindNode(id);
    if (!node)
        return;
    node->SetRegistered();
    const COleVariant current = node->GetValue();
    VariantCopy(&value, &current);
}

void CModelServerNodes::ChangeNodes(std::span<const UDT_SERVERNODE_CHANGE> changes) {
    for (const UDT_SERVERNODE_CHANGE& change : changes)
        if (const CServerNodeRef node = m_registry.FindNode(change.NodeID))
            node->SetValueFromClient(change.Value);
    CServerNodeList changed;
    m_registry.TakeClientChanges(changed);
    // The set removes duplicates: an observer of both "Test1" and "Test2" runs once when both
    // change. It runs after the last write, so it meets the new values together.
    std::set<CServerNodeObserver*> observers;
    for (const CServerNodeRef& node : changed)
        node->CollectObservers(observers);
    // Checked right before each call, since the set holds bare pointers and an earlier observer's
    // ProcessChanges could have destroyed a later one.
    for (CServerNodeObserver* observer : observers)
        if (CLValidObject<0>::IsValidChecked(observer))
            observer->ProcessChanges();
}

// One list serves all three steps, so each Take call has to replace its contents. Removals go out
// before additions: an ID in both lists reads as removed, then new.
void CModelServerNodes::FlushEvents(CProxy_IMirellEvents& events) {
    CServerNodeList nodes;
    m_registry.TakeRemovedNodes(nodes);
    if (!nodes.empty())
        FireArray(events, &CProxy_IMirellEvents::Fire_OnRemoveNodes, IdArray(nodes));
    m_registry.TakeValueChanges(nodes);
    if (!nodes.empty())
        FireArray(events, &CProxy_IMirellEvents::Fire_OnServerNodes_ValueChanges, ChangeArray(nodes));
    m_registry.TakeNewNodes(nodes);
    if (!nodes.empty())
        FireArray(events, &CProxy_IMirellEvents::Fire_OnNewNodes, IdArray(nodes));
}

HRESULT CModelServerNodes::GetNode(LONG nodeId, LONG* typeId, BSTR* name, EServerNodeUIAccess* access,
                                   LONG* parentId, SAFEARRAY** childIds) {
    if (!typeId || !name || !access || !parentId || !childIds)
        return E_POINTER;
    return AutomationCall([&] {
        const CServerNodeRef node = m_registry.FindNode(nodeId);
        if (!node)
            return S_OK;
        // Built before the first out-value is written, because it can throw. The release at the
        // end passes the array to the caller, who then has to destroy it.
        ArrayPtr children = IdArray(node->GetChildren());
        *typeId = node->GetType();
        // The old string is freed before it is replaced, so the caller must pass in null or a
        // valid BSTR.
        SysFreeString(*name);
        *name = platform::AllocBstr(node->GetName().Str());
        *access = EServerNodeUIAccess(node->GetAccess());
        const CServerNodeRef parent = node->GetParent();
        *parentId = parent ? parent->GetID() : 0;
        *childIds = children.release();
        return S_OK;
    });
}

HRESULT CModelServerNodes::RegisterNode(LONG nodeId, VARIANT* value) {
    if (!value)
        return E_POINTER;
    return AutomationCall([&] {
        RegisterNode(nodeId, *value);
        return S_OK;
    });
}

HRESULT CModelServerNodes::ChangeNodes(SAFEARRAY** changes) {
    if (!changes || !IsChangeRecordVector(*changes))
        return E_INVALIDARG;
    return AutomationCall([&] {
        void* data = nullptr;
        SafeArrayAccessData(*changes, &data);
        // The element count is in the first bound, as the check above admits just one dimension.
        // The span starts at the first element, whatever the array's lower bound.
        const std::span records(static_cast<const UDT_SERVERNODE_CHANGE*>(data),
                                (*changes)->rgsabound[0].cElements);
        // An unknown ID passes whatever its value, as the write skips it later. One bad record for
        // a known node refuses the whole array, while an empty array is accepted.
        const bool acceptable = std::ranges::all_of(records, [this](const UDT_SERVERNODE_CHANGE& change) {
            const CServerNodeRef node = m_registry.FindNode(change.NodeID);
            return !node || (node->GetAccess() == eServerNodeUIReadWrite && IsScalar(change.Value.vt));
        });
        if (acceptable)
            ChangeNodes(records);
        // Reached on both outcomes. The lock is held until here because the records still point
        // into the array while the nodes and observers work.
        SafeArrayUnaccessData(*changes);
        return acceptable ? S_OK : E_INVALIDARG;
    });
}
