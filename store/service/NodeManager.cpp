/*
 * Carries changes in the element tree to its receivers. A child node's manager raises its own
 * revision and passes the change to its element, which raises its own and reports its id. The
 * managers find their XML nodes by name and create missing ones, so they can be moved to a copied
 * document while revisions, locks and memory stay.
 */
#include "store/service/NodeManager.h"

#include "store/service/VeskStatusChangeReceiver.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace KetraVessamoServer {

void CNodeManager::Bump() {
    m_revision.Raise();
    if (m_pElement)
        m_pElement->Bump();
}

CElementManager::CElementManager(const CXML_DOMNode& node, ULONG id, const ReceiverSet& receivers)
    : CNodeManager(node, nullptr), m_id(id), m_receivers(receivers),
      m_data(std::make_unique<CNodeManager_Data>(ChildNode(u"Data"), this)),
      m_resources(std::make_unique<CNodeManager_Resources>(ChildNode(u"Resources"), this)),
      m_children(std::make_unique<CNodeManager_Children>(ChildNode(u"Children"), this)),
      m_memory(std::make_unique<CNodeManager_Memory>(ChildNode(u"Memory"), this)) {}

CXML_DOMNode CElementManager::ChildNode(const char16_t* name) {
    CXML_DOMNode child = Node().GetChildNode(CVeskString(name));
    if (!child.HasValidNode())
        child = Node().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(name));
    return child;
}

void CElementManager::Bump() {
    m_revision.Raise();
    // The set is shared by reference and walked live: a receiver must not take itself out of it
    // from within ElementChanged.
    for (CVeskStatusChangeReceiver* receiver : m_receivers)
        receiver->ElementChanged(m_id);
}

void CElementManager::Rebind(const CXML_DOMNode& node) {
    // Must come first, as ChildNode searches under the current node: otherwise the children would
    // still be bound to the old document.
    SetNode(node);
    m_data->SetNode(ChildNode(u"Data"));
    m_resources->SetNode(ChildNode(u"Resources"));
    m_children->SetNode(ChildNode(u"Children"));
    m_memory->SetNode(ChildNode(u"Memory"));
}

void CElementManager::OnClientShutDown(ULONG clientId) {
    m_lock.OnClientShutDown(clientId);
    m_memory->OnClientShutDown(clientId);
}

// Raises no revision, so the receivers hear nothing of a new owner from here.
void CElementManager::SetOwner(const CVeskString& userName, const CVeskString& applicationName) {
    m_UserName = userName;
    m_ApplicationName = applicationName;
    Node().SetAttribute(CVeskString(u"UserName"), userName);
    Node().SetAttribute(CVeskString(u"ApplicationName"), applicationName);
}

} // namespace KetraVessamoServer
