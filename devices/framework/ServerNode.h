#pragma once
// The tree of named values that automation clients watch and change: the nodes, the registry that
// indexes one tree by node ID and collects what changed between two flushes, and the observer base
// through which program parts learn that a client wrote a node. Locks are taken node first, then
// registry; no code holds two node locks at once.

#include "automation/core/ServerNodeAccess.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"
#include "platform/com/OleVariant.h"
#include "platform/wintypes.h"
#include "store/base/VeskSelfDestruct.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class CServerNode;
class CServerNodeObserver;
class CServerNodeRegistry;

// Holds one reference to a node; copies take one more.
class CServerNodeRef {
public:
    CServerNodeRef() = default;
    CServerNodeRef(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit CServerNodeRef(CServerNode* node);
    CServerNodeRef(const CServerNodeRef& other) : CServerNodeRef(other.m_node) {}
    CServerNodeRef(CServerNodeRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    CServerNodeRef& operator=(CServerNodeRef other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }
    ~CServerNodeRef();

    // Takes over the reference the caller holds.
    static CServerNodeRef Adopt(CServerNode* node) {
        CServerNodeRef ref;
        ref.m_node = node;
        return ref;
    }

    CServerNode* Get() const { return m_node; }
    CServerNode* operator->() const { return m_node; }
    CServerNode& operator*() const { return *m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const CServerNode* node) const { return m_node == node; }

private:
    CServerNode* m_node = nullptr;
};

using CServerNodeList = std::vector<CServerNodeRef>;

class CServerNode : public KetraVessamo::CVeskSelfDestruct {
public:
    // Takes the next process-wide ID (the first node is 1; IDs are never reused) and enters the node
    // in the registry. The caller holds the first reference. The parent does not list the node:
    // CreateChild does that.
    CServerNode(CServerNodeRegistry* registry, CServerNode* parent, const CString& name, LONG type,
                const VARIANT& value, LONG access);

    // A child of this node in the same registry, appended to the children.
    CServerNodeRef CreateChild(const CString& name, LONG type, const VARIANT& value, LONG access);
    // A value clients may write.
    CServerNodeRef CreateChild(const CString& name, LONG type, const VARIANT& value) {
        return CreateChild(name, type, value, eServerNodeUIReadWrite);
    }
    // A constant structure node without a value.
    CServerNodeRef CreateChild(const CString& name, LONG type);

    COleVariant GetValue() const;
    LONG GetAccess() const { return m_nAccess; }
    // Null for a root and after removal.
    CServerNodeRef GetParent() const;
    LONG GetID() const { return m_nID; }
    const CString& GetName() const { return m_csName; }
    LONG GetType() const { return m_nType; }
    CServerNodeList GetChildren() const;

    // Once a client registered the node, the program's changes of it are reported; never cleared.
    void SetRegistered();
    bool IsRegistered() const;

    // A change by the program. False, nothing changed, for a value of another VARIANT type; an equal
    // value changes nothing. A change of a registered node is listed for the next flush.
    bool SetValue(const VARIANT& value);
    bool SetValue(LONG value) { return SetValue(COleVariant(value)); }
    bool SetValue(double value) { return SetValue(COleVariant(value)); }
    bool SetValue(const CString& value) { return SetValue(COleVariant(value)); }
    // A change written by a client: only nodes of access eServerNodeUIReadWrite take it (others answer
    // false and record nothing), then as SetValue. A change is listed for the observers, never as a
    // value change, so that a client's own write is not reported back to it.
    bool SetValueFromClient(const VARIANT& value);

    // An observer that fails its validity test is ignored.
    void AddObserver(CServerNodeObserver* observer);
    void RemoveObserver(CServerNodeObserver* observer);
    void CollectObservers(std::set<CServerNodeObserver*>& observers) const;

    // Takes the node and everything below it out of the tree, children first, depth first; the
    // registry lists each as removed. A removed node keeps its value and observers while referenced,
    // and reports no further change to the registry.
    void Remove();

protected:
    ~CServerNode() override;

private:
    // Under the lock: stores a value of the node's type that differs; false for another type.
    bool Apply(const VARIANT& value, bool& changed);
    void DropChild(CServerNode* child);

    CServerNodeRegistry* const m_pRegistry;
    mutable std::recursive_mutex m_lock;
    const LONG m_nID;
    const LONG m_nType;
    CServerNode* m_pParent;
    CServerNodeList m_children;
    const LONG m_nAccess;
    bool m_bRegistered = false;
    // Set by Remove: the registry may be gone before the node's last reference.
    bool m_bRemoved = false;
    const CString m_csName;
    COleVariant m_value;
    std::vector<CServerNodeObserver*> m_observers;
};

// One per tree; owns a reference to every node not yet removed and to every node in its change lists.
class CServerNodeRegistry {
public:
    CServerNodeRegistry() = default;
    CServerNodeRegistry(const CServerNodeRegistry&) = delete;
    CServerNodeRegistry& operator=(const CServerNodeRegistry&) = delete;

    // Null for an ID that names no node of the tree.
    CServerNodeRef FindNode(LONG id) const;

    // Called by the nodes.
    void NodeCreated(CServerNode* node);
    void NodeRemoved(CServerNode* node);
    void NodeValueChanged(CServerNode* node);
    void NodeChangedByClient(CServerNode* node);

    // Each empties the list, fills it and empties the registry's one: changes in ascending ID order,
    // new and removed nodes in the order they came.
    void TakeValueChanges(CServerNodeList& nodes);
    void TakeClientChanges(CServerNodeList& nodes);
    void TakeRemovedNodes(CServerNodeList& nodes);
    void TakeNewNodes(CServerNodeList& nodes);

private:
    using NodeMap = std::map<LONG, CServerNodeRef>;
    static void Take(NodeMap& changes, CServerNodeList& nodes);

    mutable std::recursive_mutex m_lock;
    NodeMap m_nodes;
    CServerNodeList m_newNodes;
    CServerNodeList m_removedNodes;
    NodeMap m_changedByProgram;
    NodeMap m_changedByClient;
};

// The base of program objects that react to client writes of the nodes they observe. It stops
// observing every node when it goes.
class CServerNodeObserver : public CLValidObject<0> {
public:
    CServerNodeObserver() = default;
    CServerNodeObserver(const CServerNodeObserver&) = delete;
    CServerNodeObserver& operator=(const CServerNodeObserver&) = delete;
    ~CServerNodeObserver() override;

    // Called after clients changed nodes that this observer watches.
    virtual void ProcessChanges() = 0;

    // Empties the list and fills it with the nodes clients wrote since the last call, in ascending ID
    // order. Used on the thread that handles the client write.
    void TakePendingChanges(CServerNodeList& nodes);
    // Drops the node from the pending changes and from the observed nodes.
    void Forget(CServerNode* node);

private:
    friend class CServerNode;

    CServerNodeList m_observed;
    std::map<LONG, CServerNodeRef> m_pending;
};
