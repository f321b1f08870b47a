/*
 * Keeps a tree of named values and records what happened to each node until someone collects it. A
 * node reports its creation, removal and value changes to the registry it was built with, which
 * files a reference to the node in a list for that kind of event. The Take methods hand such a
 * list over and leave it empty. Writes by the program and by clients share Apply but end in
 * different lists, and only client writes reach the observers' pending maps. Registry, parent and
 * observer hold counted references to a node, while its pointers back to them are plain.
 */
#include "devices/framework/ServerNode.h"

#include "platform/com/Bstr.h"
#include "platform/com/ValueSize.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<LONG> s_lastID{0};

// Two values of the same VARIANT type. Strings compare by their characters, numbers by value; arrays,
// references and interfaces only when they are the same.
bool SameValue(const VARIANT& a, const VARIANT& b) {
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return platform::BstrToWide(a.bstrVal) == platform::BstrToWide(b.bstrVal);
    // Floating-point values are not compared as bytes: 0.0 equals -0.0, while a NaN differs even
    // from itself, so writing NaN over NaN counts as a change.
    case VT_R4:
        return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
        return a.dblVal == b.dblVal;
    default:
        break;
    }
    const ULONG size = (a.vt & (VT_ARRAY | VT_BYREF)) ? 0 : platform::com::ValueSize(a.vt);
    if (size == 0 || a.vt == VT_DISPATCH || a.vt == VT_UNKNOWN || a.vt == VT_VARIANT)
        return a.byref == b.byref;
    // Compares just the bytes this type uses, since the rest of the union may hold leftovers of a
    // wider value.
    return std::memcmp(&a.llVal, &b.llVal, size) == 0;
}

} // namespace

// ---- CServerNodeRef --------------------------------------------------------------------------------

CServerNodeRef::CServerNodeRef(CServerNode* node) : m_node(node) {
    if (m_node)
        m_node->AddRef();
}

CServerNodeRef::~CServerNodeRef() {
    if (m_node)
        m_node->Release();
}

// ---- CServerNode -----------------------------------------------------------------------------------

CServerNode::CServerNode(CServerNodeRegistry* registry, CServerNode* parent, const CString& name, LONG type,
                         const VARIANT& value, LONG access)
    : m_pRegistry(registry), m_nID(++s_lastID), m_nType(type), m_pParent(parent), m_nAccess(access),
      m_csName(name), m_value(value) {
    // Needs the ID to be set already, because the registry files the node under it and takes a
    // reference of its own.
    m_pRegistry->NodeCreated(this);
}

CServerNode::~CServerNode() {
    // Children referenced elsewhere outlive their parent: they must not point to it.
    for (const CServerNodeRef& child : m_children) {
        const std::lock_guard lock(child->m_lock);
        if (child->m_pParent == this)
            child->m_pParent = nullptr;
    }
}

CServerNodeRef CServerNode::CreateChild(const CString& name, LONG type, const VARIANT& value, LONG access) {
    // Adopt takes over the first reference, which belongs to the creator; wrapping the pointer
    // with the constructor would add one that nobody releases. The registry already knows the node
    // before it is appended to the children.
    CServerNodeRef child =
        CServerNodeRef::Adopt(new CServerNode(m_pRegistry, this, name, type, value, access));
    const std::lock_guard lock(m_lock);
    m_children.push_back(child);
    return child;
}

CServerNodeRef CServerNode::CreateChild(const CString& name, LONG type) {
    return CreateChild(name, type, COleVariant(), eServerNodeConst);
}

COleVariant CServerNode::GetValue() const {
    const std::lock_guard lock(m_lock);
    return m_value;
}

CServerNodeRef CServerNode::GetParent() const {
    const std::lock_guard lock(m_lock);
    return CServerNodeRef(m_pParent);
}

CServerNodeList CServerNode::GetChildren() const {
    const std::lock_guard lock(m_lock);
    return m_children;
}

void CServerNode::SetRegistered() {
    const std::lock_guard lock(m_lock);
    m_bRegistered = true;
}

bool CServerNode::IsRegistered() const {
    const std::lock_guard lock(m_lock);
    return m_bRegistered;
}

bool CServerNode::Apply(const VARIANT& value, bool& changed) {
    changed = false;
    // The first value fixes the type for good: a node holding VT_I4 5 refuses VT_R8 5.0, and one
    // created without a value refuses everything but VT_EMPTY.
    if (value.vt != m_value.vt)
        return false;
    if (!SameValue(value, m_value)) {
        m_value = value;
        changed = true;
    }
    return true;
}

bool CServerNode::SetValue(const VARIANT& value) {
    const std::lock_guard lock(m_lock);
    bool changed = false;
    const bool taken = Apply(value, changed);
    // Still under the lock, so Remove cannot mark the node removed between this test and the
    // report.
    if (changed && m_bRegistered && !m_bRemoved)
        m_pRegistry->NodeValueChanged(this);
    return taken;
}

bool CServerNode::SetValueFromClient(const VARIANT& value) {
    const std::lock_guard lock(m_lock);
    if (m_nAccess != eServerNodeUIReadWrite)
        return false;
    bool changed = false;
    const bool taken = Apply(value, changed);
    if (changed) {
        if (!m_bRemoved)
            m_pRegistry->NodeChangedByClient(this);
        // Observers hear of the write even when the node has been removed, as this needs no
        // registry. The map is keyed by ID, so three writes before the observer collects leave one
        // entry.
        for (CServerNodeObserver* observer : m_observers)
            if (CLValidObject<0>::IsValidChecked(observer))
                observer->m_pending[m_nID] = CServerNodeRef(this);
    }
    return taken;
}

void CServerNode::AddObserver(CServerNodeObserver* observer) {
    if (!CLValidObject<0>::IsValidChecked(observer))
        return;
    {
        const std::lock_guard lock(m_lock);
        m_observers.push_back(observer);
    }
    // This reference keeps the node alive while it is observed. An observer added twice is listed
    // twice on both sides, and a single RemoveObserver clears both entries.
    observer->m_observed.emplace_back(this);
}

void CServerNode::RemoveObserver(CServerNodeObserver* observer) {
    if (!CLValidObject<0>::IsValidChecked(observer))
        return;
    {
        const std::lock_guard lock(m_lock);
        std::erase(m_observers, observer);
    }
    observer->Forget(this);
}

void CServerNode::CollectObservers(std::set<CServerNodeObserver*>& observers) const {
    const std::lock_guard lock(m_lock);
    observers.insert(m_observers.begin(), m_observers.end());
}

// Accepts a child that is no longer listed: in Remove, a child normally erases itself through its
// parent pointer before the parent drops it.
void CServerNode::DropChild(CServerNode* child) {
    const std::lock_guard lock(m_lock);
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_children.erase(found);
}

void CServerNode::Remove() {
    // Keeps the node alive while its parent lets go of it.
    const CServerNodeRef self(this);
    CServerNode* parent = nullptr;
    CServerNodeList children;
    {
        // Detaches the node and copies the child list in one step, then lets go of the lock,
        // because the calls below lock the parent and the children in turn.
        const std::lock_guard lock(m_lock);
        parent = std::exchange(m_pParent, nullptr);
        children = m_children;
        m_bRemoved = true;
    }
    if (parent)
        parent->DropChild(this);
    for (const CServerNodeRef& child : children) {
        child->Remove();
        DropChild(child.Get());
    }
    // Comes after the children, so they are listed first: removing node 1 with child 2 and
    // grandchild 3 lists 3, 2, 1.
    m_pRegistry->NodeRemoved(this);
}

// ---- CServerNodeRegistry ---------------------------------------------------------------------------

CServerNodeRef CServerNodeRegistry::FindNode(LONG id) const {
    const std::lock_guard lock(m_lock);
    const auto found = m_nodes.find(id);
    return found != m_nodes.end() ? found->second : nullptr;
}

void CServerNodeRegistry::NodeCreated(CServerNode* node) {
    const std::lock_guard lock(m_lock);
    if (m_nodes.try_emplace(node->GetID(), node).second)
        m_newNodes.emplace_back(node);
}

void CServerNodeRegistry::NodeRemoved(CServerNode* node) {
    const std::lock_guard lock(m_lock);
    const auto found = m_nodes.find(node->GetID());
    if (found == m_nodes.end())
        return;
    // Moves the registry's reference from the index to the removed list, so the node lives at
    // least until that list is taken. The change lists stay as they are: a node changed and then
    // removed before a flush appears in both.
    m_removedNodes.push_back(std::move(found->second));
    m_nodes.erase(found);
}

void CServerNodeRegistry::NodeValueChanged(CServerNode* node) {
    const std::lock_guard lock(m_lock);
    // A node already listed keeps its entry, so several changes between two flushes give one
    // report, and whoever reads the node then gets its latest value.
    m_changedByProgram.try_emplace(node->GetID(), node);
}

void CServerNodeRegistry::NodeChangedByClient(CServerNode* node) {
    const std::lock_guard lock(m_lock);
    m_changedByClient.try_emplace(node->GetID(), node);
}

void CServerNodeRegistry::Take(NodeMap& changes, CServerNodeList& nodes) {
    nodes.clear();
    for (auto& [id, node] : changes)
        nodes.push_back(std::move(node));
    changes.clear();
}

void CServerNodeRegistry::TakeValueChanges(CServerNodeList& nodes) {
    const std::lock_guard lock(m_lock);
    Take(m_changedByProgram, nodes);
}

void CServerNodeRegistry::TakeClientChanges(CServerNodeList& nodes) {
    const std::lock_guard lock(m_lock);
    Take(m_changedByClient, nodes);
}

void CServerNodeRegistry::TakeRemovedNodes(CServerNodeList& nodes) {
    const std::lock_guard lock(m_lock);
    nodes.clear();
    nodes.swap(m_removedNodes);
}

void CServerNodeRegistry::TakeNewNodes(CServerNodeList& nodes) {
    const std::lock_guard lock(m_lock);
    nodes.clear();
    nodes.swap(m_newNodes);
}

// ---- CServerNodeObserver ---------------------------------------------------------------------------

CServerNodeObserver::~CServerNodeObserver() {
    // RemoveObserver calls Forget, which erases from m_observed; looping over the member itself
    // would invalidate the iterators. The local list also keeps the nodes alive until the loop
    // ends.
    const CServerNodeList observed = std::move(m_observed);
    m_observed.clear();
    for (const CServerNodeRef& node : observed)
        node->RemoveObserver(this);
    m_pending.clear();
}

void CServerNodeObserver::TakePendingChanges(CServerNodeList& nodes) {
    nodes.clear();
    for (auto& [id, node] : m_pending)
        nodes.push_back(std::move(node));
    m_pending.clear();
}

void CServerNodeObserver::Forget(CServerNode* node) {
    m_pending.erase(node->GetID());
    std::erase_if(m_observed, [node](const CServerNodeRef& observed) { return observed == node; });
}
