/*
 * Creates nodes and makes this object their observer; CreateNode must run before CreateValueNode,
 * which hangs its node under m_node and does not test it.
 */
#include "automation/VirtualHWNode.h"

void CVirtualHWNode::CreateNode(CServerNode* parent, const CString& name, LONG type) {
    m_node = parent->CreateChild(name, type);
    m_node->AddObserver(this);
}

CServerNodeRef CVirtualHWNode::CreateValueNode(const CString& name, const VARIANT& value, LONG access,
                                               LONG type) {
    CServerNodeRef node = m_node->CreateChild(name, type, value, access);
    node->AddObserver(this);
    return node;
}
