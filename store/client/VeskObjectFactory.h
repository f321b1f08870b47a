#pragma once
// Keeps exactly one proxy per element id in the process and makes the proxy of the right kind for an
// existing element from the element's type tag.

#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/base/VeskString.h"
#include "store/client/VessamoClientExport.h"

#include <map>
#include <memory>
#include <set>

namespace KetraVessamo {

class CVessamoInterface;
class CVeskObject;
class CVeskObject_Root;
class CVeskObjectDescription;

class VESSAMO_CLIENT_API CVeskObjectFactory {
public:
    // Registers the descriptions of the kinds the store knows.
    explicit CVeskObjectFactory(CVessamoInterface& vessamo);
    CVeskObjectFactory(const CVeskObjectFactory&) = delete;
    CVeskObjectFactory& operator=(const CVeskObjectFactory&) = delete;
    // Proxies still registered are not deleted; the root proxy is.
    ~CVeskObjectFactory();

    // False for null and for a tag registered already.
    bool RegisterElementType(std::unique_ptr<CVeskObjectDescription> description);
    // The element's proxy with one reference for the caller; null for id 0 and for an element this
    // client is creating right now.
    CVeskObject* GetElement(ULONG elementId);
    // False when a proxy for the id is registered already; null is accepted.
    bool AddElement(CVeskObject* proxy);
    // Deletes the proxy once it is no longer referenced and releases the service's hold on it.
    void RemoveElement(ULONG elementId);
    bool ExistObject(ULONG elementId) const;
    // Reloads the element's proxy when this client holds one.
    bool OnElementChanged(ULONG elementId);

    // Creates a new element under the service's temporary element and marks its id as being created,
    // so that GetElement does not make a second proxy for it; used by CVeskObject::Create.
    bool CreateElementInCreation(const CVeskString& name, ULONG& elementId);
    // Forgets an id marked by CreateElementInCreation whose creation failed.
    void AbandonCreation(ULONG elementId);

private:
    CVeskObject* MakeProxy(ULONG elementId);

    mutable CriticalSection m_MapLock;
    CriticalSection m_CreationLock;
    std::unique_ptr<CVeskObject_Root> m_pRoot;
    CVessamoInterface& m_Vessamo;
    std::map<CVeskString, std::unique_ptr<CVeskObjectDescription>> m_Types;
    std::map<ULONG, CVeskObject*> m_Proxies;
    std::set<ULONG> m_InCreation;
};

} // namespace KetraVessamo
