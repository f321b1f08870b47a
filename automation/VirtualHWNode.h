#pragma once
// The base of program objects that own a node of the server-node tree and react to the bus and to
// clients' writes of their nodes: each observes the node it owns and its value nodes.

#include "automation/core/ServerNodeAccess.h"
#include "devices/framework/ServerNode.h"
#include "foundation/LSubscriber.h"

class CVirtualHWNode : public CServerNodeObserver, public CLSubscriber {
public:
    // The type number of every hardware node.
    static constexpr LONG kNodeType = 0xA480;

    void ProcessChanges() override {}
    void OnMessage(CLSubscriptive* /*message*/) override {}

    // The structure node under the parent becomes this object's node.
    void CreateNode(CServerNode* parent, const CString& name, LONG type = kNodeType);
    // A value node under this object's node.
    CServerNodeRef CreateValueNode(const CString& name, const VARIANT& value,
                                   LONG access = eServerNodeUIReadWrite, LONG type = kNodeType);
    // Null until built.
    const CServerNodeRef& GetNode() const { return m_node; }

private:
    CServerNodeRef m_node;
};
