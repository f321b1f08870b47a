#pragma once
// The automation object "ServerNodes": owns the tree of named instrument values that clients watch and
// change, with its root "Root", takes the clients' writes and hands the changes collected since the
// last flush to the application's event sinks.

#include "automation/MirellEvents.h"
#include "automation/ServerNodeChange.h"
#include "automation/ServerNodesInterface.h"
#include "automation/core/Model.h"
#include "devices/framework/ServerNode.h"

#include <span>

class CModelServerNodes : public CModelWith<ServerNodes> {
public:
    // The root with the two test nodes "Test1" (5) and "Test2" (8) below it.
    CModelServerNodes();
    // Takes the whole tree out of the registry.
    ~CModelServerNodes() override;

    CServerNodeRef GetRoot() const { return m_root; }
    CServerNodeRegistry& GetRegistry() { return m_registry; }

    // Marks the node registered and copies its value out; an unknown ID leaves the value untouched.
    void RegisterNode(LONG id, VARIANT& value);
    // A client's write: each record in order, unknown IDs skipped, then every observer of the nodes
    // that changed processes them, once each.
    void ChangeNodes(std::span<const UDT_SERVERNODE_CHANGE> changes);
    // Fires what collected since the last flush: removed nodes (OnRemoveNodes), the program's value
    // changes of registered nodes (OnServerNodes_ValueChanges), new nodes (OnNewNodes); nothing for an
    // empty list.
    void FlushEvents(CProxy_IMirellEvents& events);

    // ServerNodes; an ID naming no node leaves the out-values untouched.
    HRESULT GetNode(LONG nodeId, LONG* typeId, BSTR* name, EServerNodeUIAccess* access, LONG* parentId,
                    SAFEARRAY** childIds) override;
    HRESULT RegisterNode(LONG nodeId, VARIANT* value) override;
    // Refuses with E_INVALIDARG, before any node changes, an array that is not a vector of change
    // records or that writes a node clients may not write or a value that is not a scalar.
    HRESULT ChangeNodes(SAFEARRAY** changes) override;

private:
    CServerNodeRegistry m_registry;
    CServerNodeRef m_root;
};
