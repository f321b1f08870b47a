/*
 * Stands for one element of the service: names, children and memory requests go straight to it by
 * element id, while the element's XML data is held here as a parsed document. LoadData replaces
 * that document when the service's version differs from the one in m_Status, and WriteData sends
 * it back. While data locks are held, loads leave the document alone and unforced writes are only
 * marked as pending; the end of the last lock sends them. The object lock covers the document and
 * is re-entered by these methods. Create discards the new element when a step fails.
 */
#include "store/client/VeskObject.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/VeskStringHelper.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"

#include <iterator>

namespace KetraVessamo {
namespace {

// Sets a flag for the length of a scope, also when the scope ends by an exception.
class CFlagScope {
public:
    explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag rather than restoring it, so two scopes on one flag must not nest.
    ~CFlagScope() { m_flag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
};

// The client the object talks through; without one the object cannot be made, as a call without a
// connection fails.
CVessamoClient& ConnectedClient() {
    constexpr int kErrorNotConnected = 1002;
    CVessamoClient* client = CVessamoClient::GetInstance();
    if (!client || !client->__Vessamo() || !client->InterfaceFactory())
        throw CVeskException(kErrorNotConnected);
    return *client;
}

} // namespace

CVeskObject::CVeskObject(ULONG elementId, EChildTypeTest childTypeTest)
    : m_ElementID(elementId), m_pDocument(std::make_unique<CXML_DOMDocument>()), m_DataLockCount(*this),
      m_pVessamo(ConnectedClient().__Vessamo()), m_pFactory(ConnectedClient().InterfaceFactory()),
      m_ChildTypeTest(childTypeTest) {}

CVeskObject::~CVeskObject() = default;

bool CVeskObject::GetName(CVeskString& name) const {
    return Vessamo().GetElementName(m_ElementID, name);
}

bool CVeskObject::SetName(const CVeskString& name) {
    return Vessamo().SetElementName(m_ElementID, name);
}

bool CVeskObject::GetOwnerApplicationName(CVeskString& name) const {
    return Vessamo().GetOwnerApplicationName(m_ElementID, name);
}

bool CVeskObject::CheckWriteAccess() const {
    bool allowed = false;
    return Vessamo().CheckWriteAccess(m_ElementID, allowed) && allowed;
}

LONG CVeskObject::GetNumberOfChildren() const {
    LONG count = 0;
    // Failure is -1, which tells it from an element without children and makes DeleteAllChildren's
    // loop do nothing.
    return Vessamo().GetNumberOfChildElements(m_ElementID, count) ? count : -1;
}

// The object returned carries a reference that the caller must release; null when the service
// names no such child.
CVeskObject* CVeskObject::GetChild(LONG index) const {
    ULONG childId = 0;
    if (!Vessamo().GetChildElement(m_ElementID, index, childId))
        return nullptr;
    return Factory().GetElement(childId);
}

CVeskObject* CVeskObject::GetParentElement() const {
    ULONG parentId = 0;
    if (!Vessamo().GetParentElement(m_ElementID, parentId))
        return nullptr;
    return Factory().GetElement(parentId);
}

bool CVeskObject::AddChild(CVeskObject* child) {
    if (!child || !IsValidChildObjectType(child->GetRootNodeXMLTagName()))
        return false;
    return Vessamo().MoveElement(child->GetElementID(), m_ElementID);
}

bool CVeskObject::Delete() {
    return Vessamo().DeleteElement(m_ElementID);
}

bool CVeskObject::DeleteAllChildren() {
    const LONG count = GetNumberOfChildren();
    for (LONG i = 0; i < count; ++i) {
        // Index 0 each time, because the next child moves up when one is deleted. With three
        // children, asking for 0, 1 and 2 would delete the first and third and miss the second.
        if (CVeskObject* child = GetChild(0)) {
            child->Delete();
            child->Release();
        }
    }
    return true;
}

bool CVeskObject::MemoryChanged() {
    return Vessamo().MemoryChanged(m_ElementID);
}

void CVeskObject::AddRef() {
    CThreadLock lock(m_RefCountLock);
    ++m_RefCount;
}

void CVeskObject::Release() {
    bool unreferenced;
    {
        CThreadLock lock(m_RefCountLock);
        if (m_RefCount > 0)
            --m_RefCount;
        unreferenced = m_RefCount == 0;
    }
    // Outside the lock, because the factory may end this object and its lock.
    if (unreferenced)
        Factory().RemoveElement(m_ElementID);
}

bool CVeskObject::IsAlive() const {
    CThreadLock lock(m_RefCountLock);
    return m_RefCount != 0;
}

int CVeskObject::GetSizeOfChildTypeList() const {
    CThreadLock lock(m_ObjectLock);
    return int(m_ChildTypes.size());
}

bool CVeskObject::GetChildType(int index, CVeskString& typeTag) const {
    CThreadLock lock(m_ObjectLock);
    if (index < 0 || size_t(index) >= m_ChildTypes.size())
        return false;
    typeTag = *std::next(m_ChildTypes.begin(), index);
    return true;
}

bool CVeskObject::IsValidChildObjectType(const CVeskString& typeTag) const {
    CThreadLock lock(m_ObjectLock);
    // With an empty type list, PositiveList refuses every type and NegativeList accepts every one.
    switch (m_ChildTypeTest) {
    case AcceptAll:
        return true;
    case PositiveList:
        return m_ChildTypes.count(typeTag) != 0;
    case NegativeList:
        return m_ChildTypes.count(typeTag) == 0;
    case NoChildren:
        break;
    }
    return false;
}

void CVeskObject::AddChildType(const CVeskString& typeTag) {
    CThreadLock lock(m_ObjectLock);
    m_ChildTypes.insert(typeTag);
}

void CVeskObject::ClearChildTypeList() {
    CThreadLock lock(m_ObjectLock);
    m_ChildTypes.clear();
}

CXML_DOMNode CVeskObject::RootNode() const {
    CThreadLock lock(m_ObjectLock);
    return m_RootNode;
}

CVeskString CVeskObject::GetRootNodeXMLTagName() const {
    CThreadLock lock(m_ObjectLock);
    if (!m_RootNode.HasValidNode() || m_RootNode.GetNumberOfChildNodes() == 0)
        return {};
    // The tag that tells the type is the first node below the root, not the root itself.
    return m_RootNode.GetChildNode(0).GetName();
}

bool CVeskObject::GetXMLString(CVeskString& xml) const {
    CThreadLock lock(m_ObjectLock);
    return m_pDocument && m_pDocument->GetXMLAsString(xml);
}

bool CVeskObject::SetXMLString(const CVeskString& xml) {
    CThreadLock lock(m_ObjectLock);
    if (!m_pDocument)
        return false;
    // Dropped before the document changes, so that no node of the old content is left in use.
    m_RootNode = CXML_DOMNode();
    const bool parsed = m_pDocument->LoadXML(xml);
    m_RootNode = m_pDocument->GetRootElementNode();
    if (parsed && m_RootNode.HasValidNode()) {
        WriteData(false);
        return true;
    }
    // Show the service's data again.
    m_Status.m_DataVersion = 0;
    // With version 0 recorded, any other version on the service counts as new.
    bool changed = false;
    LoadData(changed);
    return false;
}

bool CVeskObject::ReloadData() {
    CThreadLock lock(m_ObjectLock);
    bool changed = false;
    bool result = LoadData(changed);
    if (result && changed)
        result = OnXMLChanged();
    LoadCurrentStatus(m_Status);
    return result;
}

bool CVeskObject::GetStatus(CStatus& status) const {
    CThreadLock lock(m_ObjectLock);
    status = m_Status;
    return true;
}

bool CVeskObject::LoadCurrentStatus(CStatus& status) const {
    return Vessamo().GetStatus(m_ElementID, status.m_ElementRevision, status.m_DataVersion,
                               status.m_ChildrenRevision, status.m_ResourceRevision, status.m_MemoryRevision);
}

bool CVeskObject::LoadData(bool& changed) {
    CThreadLock lock(m_ObjectLock);
    changed = false;
    // A load now would replace local changes that are not sent yet. Skipping it counts as success
    // with nothing changed.
    if (m_bWriting || m_DataLockCount.Get() > 0)
        return true;
    CVeskString xml;
    ULONG version = 0;
    if (!Vessamo().GetElementData(m_ElementID, xml, m_Status.m_DataVersion, version))
        return false;
    // Holding version 7, an answer of 7 leaves the document alone and 8 replaces it.
    if (version == m_Status.m_DataVersion)
        return true;
    changed = true;
    m_Status.m_DataVersion = version;
    m_RootNode = CXML_DOMNode();
    m_pDocument = std::make_unique<CXML_DOMDocument>();
    const bool parsed = m_pDocument->LoadXML(xml);
    m_RootNode = m_pDocument->GetRootElementNode();
    return parsed;
}

bool CVeskObject::WriteData(bool force) {
    CThreadLock lock(m_ObjectLock);
    if (!force && m_DataLockCount.Get() > 0) {
        // True here means accepted for later; CheckWrite sends it when the last data lock ends.
        m_bWritePending = true;
        return true;
    }
    // Keeps LoadData from replacing the document if the request below leads back into it on this
    // thread, which the lock would let through.
    CFlagScope writing(m_bWriting);
    m_bWritePending = false;
    CVeskString xml;
    if (!m_pDocument->GetXMLAsString(xml))
        return false;
    return Vessamo().SetElementData(m_ElementID, xml, m_Status.m_DataVersion);
}

bool CVeskObject::CheckWrite() {
    CThreadLock lock(m_ObjectLock);
    return !m_bWritePending || WriteData(false);
}

void CVeskObject::DropPendingWrite() {
    CThreadLock lock(m_ObjectLock);
    // The document keeps its changes; only the sending is called off.
    m_bWritePending = false;
}

bool CVeskObject::SetData(const CVeskString& xml, ULONG& version) {
    // Passes by the document and m_Status, which stay as they are until a reload.
    return Vessamo().SetElementData(m_ElementID, xml, version);
}

bool CVeskObject::GetData(CVeskString& xml, ULONG knownVersion, ULONG& version) const {
    return Vessamo().GetElementData(m_ElementID, xml, knownVersion, version);
}

CVeskObjectDataLock* CVeskObject::LockObjectData() {
    return new CVeskObjectDataLock(m_DataLockCount);
}

bool CVeskObject::TransferDataFrom(CVeskObject& other) {
    CThreadLock lock(m_ObjectLock);
    CThreadLock otherLock(other.m_ObjectLock);
    if (other.m_ElementID != m_ElementID || !other.m_RootNode.HasValidNode())
        return false;
    m_RootNode = CXML_DOMNode();
    m_pDocument = std::move(other.m_pDocument);
    // Moved rather than copied, and replaced by an empty one so that the other object still has a
    // document for its methods to use.
    other.m_pDocument = std::make_unique<CXML_DOMDocument>();
    m_RootNode = std::move(other.m_RootNode);
    other.m_RootNode = CXML_DOMNode();
    return m_RootNode.HasValidNode() && OnXMLChanged();
}

bool CVeskObject::ReduceMemory(ULONG bytes) {
    {
        CThreadLock lock(m_ObjectLock);
        // Sent even under a data lock, and before the memory shrinks, so the service has the
        // current data first; a failed write leaves the memory as it is.
        if (m_bWritePending && !WriteData(true))
            return false;
    }
    return Vessamo().ReduceMemory(m_ElementID, bytes);
}

bool CVeskObject::CreateXMLData() {
    // Nothing to add by default; false from this step or OnPreCreate makes Create discard the
    // element.
    return true;
}

bool CVeskObject::OnPreCreate() {
    return true;
}

bool CVeskObject::OnXMLChanged() {
    return true;
}

bool CVeskObject::Create(const CVeskString& name, const CVeskString& typeTag, ULONG parentId) {
    CThreadLock lock(m_ObjectLock);
    if (parentId != 0) {
        CVeskObject* parent = Factory().GetElement(parentId);
        if (!parent)
            return false;
        const bool accepted = parent->IsValidChildObjectType(typeTag);
        // Released before the answer is used, so both outcomes give the reference back.
        parent->Release();
        if (!accepted)
            return false;
    }
    ULONG elementId = 0;
    if (!Factory().CreateElementInCreation(name, elementId))
        return false;
    // Set first, because the steps below address the service by this id.
    m_ElementID = elementId;
    bool created = false;
    try {
        bool changed = false;
        // Each step runs only if the one before succeeded: the data is filled and sent before the
        // factory knows the object, and the move under the parent comes last, so the parent
        // receives a finished element.
        created = LoadData(changed) && CreateXMLData() && WriteData(false) && OnPreCreate() &&
                  Factory().AddElement(this);
        if (created) {
            LoadCurrentStatus(m_Status);
            created = Vessamo().MoveElement(elementId, parentId);
        }
    } catch (const CVeskException&) {
        DiscardCreatedElement(elementId);
        throw;
    }
    if (!created)
        DiscardCreatedElement(elementId);
    return created;
}

void CVeskObject::DiscardCreatedElement(ULONG elementId) {
    Factory().AbandonCreation(elementId);
    // Errors here are logged and stopped, so that Create can still pass on the exception that
    // ended it.
    try {
        Vessamo().DeleteElement(elementId);
        Vessamo().UnlockElement(elementId);
    } catch (const CVeskException& error) {
        CVeskDebugSystem::Out(CVeskString(u"Removing the failed element ") +
                              CVeskStringHelper::IntString(elementId) + u" failed, Vesk Error Code:" +
                              CVeskStringHelper::IntString(int32_t(error.GetCode())) + u"\r\n");
    }
}

CVeskObjectDataLock::CVeskObjectDataLock(CVeskObjectDataLockCount& count) : m_Count(count) {
    m_Count.Owner().AddRef();
    m_Count.Increment();
}

CVeskObjectDataLock::~CVeskObjectDataLock() {
    CVeskObject& owner = m_Count.Owner();
    if (m_Count.Decrement() == 0) {
        try {
            owner.CheckWrite();
        } catch (const CVeskException& error) {
            CVeskDebugSystem::Out(CVeskString(u"Pending write failed, Vesk Error Code:") +
                                  CVeskStringHelper::IntString(int32_t(error.GetCode())) + u"\r\n");
        }
    }
    // Last, since it may end the owner that holds m_Count.
    owner.Release();
}

} // namespace KetraVessamo
