#pragma once
// The reference-counted client proxy of one stored element: it caches the element's XML data, writes
// changes back to the service and reloads when the service reports a change. The kinds of element
// (experiment, collection, image, table, ...) derive from it.

#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/base/VeskSelfDestruct.h"
#include "store/base/VeskString.h"
#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"
#include "store/client/VessamoClientExport.h"

#include <atomic>
#include <memory>
#include <set>

namespace KetraVessamo {

class CVessamoInterface;
class CVeskObject;
class CVeskObjectFactory;
class CVeskObjectDataLock;

// Which child element kinds (type tags) an element accepts.
enum EChildTypeTest : int32_t {
    NoChildren = 0,
    AcceptAll = 1,
    PositiveList = 2,
    NegativeList = 3,
};

// Makes the proxy of one kind for an existing element; the factory picks it by the element's type tag.
class VESSAMO_CLIENT_API CVeskObjectDescription {
public:
    virtual ~CVeskObjectDescription() = default;
    // A new proxy holding one reference.
    virtual CVeskObject* Create(ULONG elementId) = 0;
    virtual CVeskString GetXMLTagName() const = 0;
};

// The data-lock count of one proxy. Changed from any thread, so it is atomic.
class VESSAMO_CLIENT_API CVeskObjectDataLockCount {
public:
    explicit CVeskObjectDataLockCount(CVeskObject& owner) : m_owner(owner) {}
    int Increment() { return ++m_count; }
    int Decrement() { return --m_count; }
    int Get() const { return m_count; }
    CVeskObject& Owner() const { return m_owner; }

private:
    std::atomic<int> m_count{0};
    CVeskObject& m_owner;
};

class VESSAMO_CLIENT_API CVeskObject {
public:
    // The five revisions that GetStatus returns, in its order.
    struct VESSAMO_CLIENT_API CStatus {
        ULONG m_ElementRevision = 0;
        ULONG m_DataVersion = 0;
        ULONG m_ChildrenRevision = 0;
        ULONG m_ResourceRevision = 0;
        ULONG m_MemoryRevision = 0;
    };

    // Base of the kinds' descriptions.
    class VESSAMO_CLIENT_API CDescription : public CVeskObjectDescription {};

    // The request interface and the factory are the singleton client's.
    CVeskObject(ULONG elementId, EChildTypeTest childTypeTest);
    CVeskObject(const CVeskObject&) = delete;
    CVeskObject& operator=(const CVeskObject&) = delete;

    // Takes the XML data of another proxy of the same element (which loses it).
    virtual bool TransferDataFrom(CVeskObject& other);
    virtual bool IsValidChildObjectType(const CVeskString& typeTag) const;
    virtual ~CVeskObject();

    // Identity and tree.
    ULONG GetElementID() const { return m_ElementID; }
    bool GetName(CVeskString& name) const;
    bool SetName(const CVeskString& name);
    bool GetOwnerApplicationName(CVeskString& name) const;
    bool CheckWriteAccess() const;
    // -1 when the request fails.
    LONG GetNumberOfChildren() const;
    // The child's proxy with a reference the caller releases; null when the request fails.
    CVeskObject* GetChild(LONG index) const;
    CVeskObject* GetParentElement() const;
    bool AddChild(CVeskObject* child);
    bool Delete();
    bool DeleteAllChildren();
    bool MemoryChanged();

    // Reference counting: the factory deletes the proxy when the last reference goes.
    void AddRef();
    void Release();
    bool IsAlive() const;

    // Child types.
    EChildTypeTest GetChildTypeTest() const { return m_ChildTypeTest; }
    int GetSizeOfChildTypeList() const;
    bool GetChildType(int index, CVeskString& typeTag) const;

    // XML data.
    CXML_DOMNode RootNode() const;
    CVeskString GetRootNodeXMLTagName() const;
    bool GetXMLString(CVeskString& xml) const;
    bool SetXMLString(const CVeskString& xml);
    bool ReloadData();
    bool GetStatus(CStatus& status) const;
    bool SetData(const CVeskString& xml, ULONG& version);
    bool GetData(CVeskString& xml, ULONG knownVersion, ULONG& version) const;
    // Sends a write that a data lock held back.
    bool CheckWrite();
    // Forgets a write that a data lock held back, for a caller that knows the store holds the document
    // already.
    void DropPendingWrite();
    // While a data lock lives, writes are only marked pending and reloads are skipped. One reference.
    CVeskObjectDataLock* LockObjectData();

protected:
    bool Create(const CVeskString& name, const CVeskString& typeTag, ULONG parentId);
    // Kind hooks: add the kind's XML on creation, prepare resources before the element is shown under
    // its parent, and take in changed XML data.
    virtual bool CreateXMLData();
    virtual bool OnPreCreate();
    virtual bool OnXMLChanged();

    void AddChildType(const CVeskString& typeTag);
    void ClearChildTypeList();
    void SetChildTypeTest(EChildTypeTest test) { m_ChildTypeTest = test; }
    bool LoadCurrentStatus(CStatus& status) const;
    bool LoadData(bool& changed);
    bool WriteData(bool force);
    bool ReduceMemory(ULONG bytes);

    CVessamoInterface& Vessamo() const { return *m_pVessamo; }
    CVeskObjectFactory& Factory() const { return *m_pFactory; }
    // Guards the document, the flags and the status.
    CriticalSection& ObjectLock() const { return m_ObjectLock; }

    CXML_DOMDocument& Document() { return *m_pDocument; }

private:
    // A failed creation must not leave the element and its memory on the service.
    void DiscardCreatedElement(ULONG elementId);

    bool m_bWriting = false;
    LONG m_RefCount = 1;
    ULONG m_ElementID;
    std::unique_ptr<CXML_DOMDocument> m_pDocument;
    std::set<CVeskString> m_ChildTypes;
    CVeskObjectDataLockCount m_DataLockCount;
    bool m_bWritePending = false;
    mutable CriticalSection m_ObjectLock;
    mutable CriticalSection m_RefCountLock;
    CStatus m_Status;
    CXML_DOMNode m_RootNode;
    CVessamoInterface* m_pVessamo;
    CVeskObjectFactory* m_pFactory;
    EChildTypeTest m_ChildTypeTest;
};

// Holds a proxy's data lock; the pending write goes out when the last data lock is released.
class VESSAMO_CLIENT_API CVeskObjectDataLock : public CVeskSelfDestruct {
public:
    explicit CVeskObjectDataLock(CVeskObjectDataLockCount& count);

protected:
    ~CVeskObjectDataLock() override;

private:
    CVeskObjectDataLockCount& m_Count;
};

// The description of one kind: its proxies come from the kind's constructor taking the element id, its
// type tag is the kind's StaticTagName.
template <class Kind> class TVeskKindDescription : public CVeskObject::CDescription {
public:
    CVeskObject* Create(ULONG elementId) override { return new Kind(elementId); }
    CVeskString GetXMLTagName() const override { return Kind::StaticTagName; }
};

} // namespace KetraVessamo
