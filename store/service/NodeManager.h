#pragma once
// The element tree's bookkeeping around its XML: one manager per element and one per child node of an
// element ("Data", "Resources", "Children", "Memory"), each with its revision. Raising a child node's
// revision raises its element's, and every raise of an element's revision is reported to the receivers.

#include "platform/wintypes.h"
#include "store/base/MultiClientLogCounter.h"
#include "store/base/VeskString.h"
#include "store/base/XML_DOMNode.h"
#include "store/service/MemoryServer.h"
#include "store/service/Revision.h"

#include <memory>
#include <set>

namespace KetraVessamoServer {

class CVeskStatusChangeReceiver;
class CElementManager;

using ReceiverSet = std::set<CVeskStatusChangeReceiver*>;

class CNodeManager {
public:
    CNodeManager(const KetraVessamo::CXML_DOMNode& node, CElementManager* element)
        : m_node(node), m_pElement(element) {}
    CNodeManager(const CNodeManager&) = delete;
    CNodeManager& operator=(const CNodeManager&) = delete;
    virtual ~CNodeManager() = default;

    KetraVessamo::CXML_DOMNode& Node() { return m_node; }
    const KetraVessamo::CXML_DOMNode& Node() const { return m_node; }
    void SetNode(const KetraVessamo::CXML_DOMNode& node) { m_node = node; }
    ULONG GetRevision() const { return m_revision.Get(); }
    // Raises this node's revision and, for a child node, its element's.
    virtual void Bump();

protected:
    CRevision m_revision;

private:
    KetraVessamo::CXML_DOMNode m_node;
    CElementManager* const m_pElement; // null for an element itself
};

class CNodeManager_Data : public CNodeManager {
    using CNodeManager::CNodeManager;
};
class CNodeManager_Resources : public CNodeManager {
    using CNodeManager::CNodeManager;
};
class CNodeManager_Children : public CNodeManager {
    using CNodeManager::CNodeManager;
};

class CNodeManager_Memory : public CNodeManager {
public:
    using CNodeManager::CNodeManager;
    CMemoryServer& Memory() { return m_memory; }
    const CMemoryServer& Memory() const { return m_memory; }
    virtual void OnClientShutDown(ULONG clientId) { m_memory.OnClientShutDown(clientId); }

private:
    CMemoryServer m_memory;
};

class CElementManager : public CNodeManager {
public:
    // Creates the missing child nodes of the element node, in their fixed order.
    CElementManager(const KetraVessamo::CXML_DOMNode& node, ULONG id, const ReceiverSet& receivers);

    ULONG GetId() const { return m_id; }
    void Bump() override;
    // Points the managers at the node again after it was copied into another document.
    void Rebind(const KetraVessamo::CXML_DOMNode& node);
    // Drops every element lock and memory lock of the client.
    virtual void OnClientShutDown(ULONG clientId);

    CNodeManager_Data& Data() { return *m_data; }
    CNodeManager_Resources& Resources() { return *m_resources; }
    CNodeManager_Children& Children() { return *m_children; }
    CNodeManager_Memory& MemoryNode() { return *m_memory; }
    CMemoryServer& Memory() { return m_memory->Memory(); }

    const KetraVessamo::CVeskString& GetUserName() const { return m_UserName; }
    const KetraVessamo::CVeskString& GetApplicationName() const { return m_ApplicationName; }
    void SetOwner(const KetraVessamo::CVeskString& userName,
                  const KetraVessamo::CVeskString& applicationName);

    KetraVessamo::CMultiClientLogCounter& Lock() { return m_lock; }
    bool IsChanged() const { return GetRevision() != m_savedRevision; }
    void SaveRevision() { m_savedRevision = GetRevision(); }

private:
    KetraVessamo::CXML_DOMNode ChildNode(const char16_t* name);

    const ULONG m_id;
    const ReceiverSet& m_receivers;
    KetraVessamo::CVeskString m_UserName;
    KetraVessamo::CVeskString m_ApplicationName;
    std::unique_ptr<CNodeManager_Data> m_data;
    std::unique_ptr<CNodeManager_Resources> m_resources;
    std::unique_ptr<CNodeManager_Children> m_children;
    std::unique_ptr<CNodeManager_Memory> m_memory;
    ULONG m_savedRevision = 0;
    KetraVessamo::CMultiClientLogCounter m_lock;
};

} // namespace KetraVessamoServer
