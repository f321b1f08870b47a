/*
 * Hands out one shared proxy per element id and picks its class from the type tag in the element's
 * XML. GetElement looks in the proxy map first; otherwise MakeProxy locks the element at the
 * service, loads it and builds the kind, and AddElement registers the result. m_CreationLock
 * admits one thread at a time to GetElement, so two callers cannot both build a proxy for the same
 * id. When the last reference goes, RemoveElement deletes the proxy and ends the service's lock.
 */
#include "store/client/VeskObjectFactory.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/VeskStringHelper.h"
#include "store/client/VeskObject.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoInterface.h"

namespace KetraVessamo {
namespace {

constexpr ULONG kRootId = 1;

// The service's hold on an element ends; a failure only goes to the log, since the proxy is gone.
void UnlockQuietly(CVessamoInterface& vessamo, ULONG elementId) {
    try {
        vessamo.UnlockElement(elementId);
    } catch (const CVeskException& error) {
        CVeskDebugSystem::Out(CVeskString(u"UnlockElement ") + CVeskStringHelper::IntString(elementId) +
                              u" failed, Vesk Error Code:" +
                              CVeskStringHelper::IntString(int32_t(error.GetCode())) + u"\r\n");
    }
}

} // namespace

CVeskObjectFactory::CVeskObjectFactory(CVessamoInterface& vessamo) : m_Vessamo(vessamo) {
    RegisterElementType(std::make_unique<CVeskObject_Experiment::CDescription>());
    RegisterElementType(std::make_unique<CVeskObject_Collection::CDescription>());
    RegisterElementType(std::make_unique<CVeskObject_Image::CDescription>());
    RegisterElementType(std::make_unique<CVeskObject_Table::CDescription>());
    RegisterElementType(std::make_unique<CVeskObject_TableRow::CDescription>());
}

CVeskObjectFactory::~CVeskObjectFactory() {
    m_Types.clear();
    m_pRoot.reset();
}

bool CVeskObjectFactory::RegisterElementType(std::unique_ptr<CVeskObjectDescription> description) {
    if (!description)
        return false;
    CThreadLock lock(m_MapLock);
    const CVeskString tag = description->GetXMLTagName();
    // try_emplace leaves an existing entry alone, so the first description for a tag stays and a
    // later one is destroyed with the parameter.
    return m_Types.try_emplace(tag, std::move(description)).second;
}

CVeskObject* CVeskObjectFactory::GetElement(ULONG elementId) {
    CThreadLock creation(m_CreationLock);
    if (elementId == 0)
        return nullptr;
    if (elementId == kRootId) {
        if (!m_pRoot) {
            m_pRoot = std::make_unique<CVeskObject_Root>();
            m_Vessamo.LockElement(kRootId);
        }
        m_pRoot->AddRef();
        return m_pRoot.get();
    }
    {
        CThreadLock map(m_MapLock);
        if (const auto found = m_Proxies.find(elementId); found != m_Proxies.end()) {
            found->second->AddRef();
            return found->second;
        }
        // The element exists at the service but its creator has not registered the proxy yet;
        // building one here would give the id two proxies.
        if (m_InCreation.count(elementId))
            return nullptr;
    }
    CVeskObject* proxy = MakeProxy(elementId);
    AddElement(proxy);
    return proxy;
}

CVeskObject* CVeskObjectFactory::MakeProxy(ULONG elementId) {
    if (!m_Vessamo.LockElement(elementId))
        return nullptr;
    try {
        // The kind is known only after the XML is loaded, so a plain proxy loads it first. It is
        // also the final result when no description is registered for the tag.
        auto plain = std::make_unique<CVeskObject>(elementId, NoChildren);
        plain->ReloadData();
        const CVeskString tag = plain->GetRootNodeXMLTagName();
        CVeskObjectDescription* description = nullptr;
        {
            CThreadLock map(m_MapLock);
            if (const auto found = m_Types.find(tag); found != m_Types.end())
                description = found->second.get();
        }
        if (!description)
            return plain.release();
        std::unique_ptr<CVeskObject> kind(description->Create(elementId));
        // Hands the loaded document over, so the kind's proxy needs no second load.
        kind->TransferDataFrom(*plain);
        return kind.release();
    } catch (const CVeskException&) {
        UnlockQuietly(m_Vessamo, elementId);
        throw;
    }
}

bool CVeskObjectFactory::AddElement(CVeskObject* proxy) {
    if (!proxy)
        return true;
    CThreadLock map(m_MapLock);
    // Clearing the mark and adding the proxy under one lock leaves no moment in which GetElement
    // finds neither.
    m_InCreation.erase(proxy->GetElementID());
    return m_Proxies.try_emplace(proxy->GetElementID(), proxy).second;
}

void CVeskObjectFactory::RemoveElement(ULONG elementId) {
    CThreadLock map(m_MapLock);
    if (elementId == kRootId) {
        if (m_pRoot && !m_pRoot->IsAlive()) {
            m_pRoot.reset();
            UnlockQuietly(m_Vessamo, kRootId);
        }
        return;
    }
    const auto found = m_Proxies.find(elementId);
    // Another thread may have taken a reference since the count reached 0.
    if (found == m_Proxies.end() || found->second->IsAlive())
        return;
    CVeskObject* proxy = found->second;
    // The entry goes before the proxy is deleted, so the map holds no dangling pointer.
    m_Proxies.erase(found);
    delete proxy;
    UnlockQuietly(m_Vessamo, elementId);
}

bool CVeskObjectFactory::ExistObject(ULONG elementId) const {
    CThreadLock map(m_MapLock);
    return m_Proxies.count(elementId) != 0;
}

bool CVeskObjectFactory::OnElementChanged(ULONG elementId) {
    CVeskObject* proxy = nullptr;
    {
        CThreadLock map(m_MapLock);
        const auto found = m_Proxies.find(elementId);
        if (found == m_Proxies.end())
            return true;
        proxy = found->second;
        // The reference is taken under the map lock, so RemoveElement sees the proxy as alive
        // during the reload, which runs without that lock.
        proxy->AddRef();
    }
    try {
        proxy->ReloadData();
    } catch (...) {
        proxy->Release();
        throw;
    }
    proxy->Release();
    return true;
}

bool CVeskObjectFactory::CreateElementInCreation(const CVeskString& name, ULONG& elementId) {
    CThreadLock map(m_MapLock);
    // The map lock spans the request and the insert, so GetElement cannot look up the new id
    // before it is marked.
    if (!m_Vessamo.CreateChildElement(0, name, elementId))
        return false;
    m_InCreation.insert(elementId);
    return true;
}

void CVeskObjectFactory::AbandonCreation(ULONG elementId) {
    CThreadLock map(m_MapLock);
    // Creation can fail before or after AddElement, so both places are cleared; the proxy itself
    // is not deleted here.
    m_InCreation.erase(elementId);
    m_Proxies.erase(elementId);
}

} // namespace KetraVessamo
