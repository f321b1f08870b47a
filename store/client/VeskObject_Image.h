#pragma once
// The proxy of an image element: its XML data holds the image description, an optional time-stamp
// list and attachments; its shared memory holds the samples, reached through CVeskImage.

#include "store/client/VeskAttachment.h"
#include "store/client/VeskImage.h"
#include "store/client/VeskImageDescription.h"
#include "store/client/VeskObject.h"
#include "store/client/VeskTimeStampList.h"
#include "store/client/VessamoClientExport.h"

#include <memory>

namespace KetraVessamo {

class CVeskMemoryInterface;

class VESSAMO_CLIENT_API CVeskObject_Image : public CVeskObject, public CVeskImage {
public:
    static CVeskString StaticTagName;
    using CDescription = TVeskKindDescription<CVeskObject_Image>;

    explicit CVeskObject_Image(ULONG elementId);
    ~CVeskObject_Image() override;

    // A new image of memoryBytes bytes under the parent, holding one reference; null when it could not
    // be created. CVeskException passes on after the proxy is gone.
    static CVeskObject_Image* CreateNewImage(const CVeskString& name, const CVeskString& textDescription,
                                             const CVeskImageDescription& description, ULONG memoryBytes,
                                             ULONG parentId);

    bool GetTextDescription(CVeskString& text) const;
    bool SetTextDescription(const CVeskString& text);
    // Raises CVeskException 0, before changing anything, when the cached time-stamp list does not fit.
    virtual bool SetImageDescription(const CVeskImageDescription& description);

    // A copy of the cached list, or an empty list bound to the description.
    CVeskTimeStampList GetTimeStampList() const;
    // Raises CVeskException 0 when the list does not fit the description.
    bool SetTimeStampList(const CVeskTimeStampList& list);
    bool RemoveTimeStampList();

    bool HasAttachment(const CVeskString& name, const CVeskString& application) const;
    bool GetAttachment(CVeskAttachment& attachment) const;
    bool SetAttachment(const CVeskAttachment& attachment, bool replace);
    bool RemoveAttachment(const CVeskString& name, const CVeskString& application);
    bool RemoveAllAttachments(const CVeskString& application);

    bool ReduceMemory(ULONG bytes);
    bool WaitForEndOfFlush(ULONG timeoutMs);

    // CVeskImage over the whole memory of the element (defined with the image memory).
    void AddRef() override { CVeskObject::AddRef(); }
    void Release() override { CVeskObject::Release(); }
    CVeskMemoryAccess* GetMemory(ULONG offset, ULONG size, EVeskMemoryFlushMode mode) override;
    CVeskMemoryAccess* GetMemory(EVeskMemoryFlushMode mode) override;
    CVeskMemoryAccess* GetMemory(ULONG offset, ULONG size, bool write) override;
    CVeskMemoryAccess* GetMemory(bool write) override;
    const CVeskImageDescription& GetImageDescription() const override;
    CVeskImage* GetSubImage(ULONG offset, const CVeskImageDescription& description) override;
    CVeskMemoryLock* LockMemory(bool write) override;
    ULONG GetMemoryOffset() override;
    ULONG GetMemorySize() override;
    CVeskObject_Image* GetDCObject_Image() override;

    // The memory of the element, shared by its accesses.
    CVeskMemoryInterface* GetMemoryInterface() const { return m_pMemory; }

protected:
    void SetInitialImageDescription(const CVeskImageDescription& description, ULONG memoryBytes,
                                    const CVeskString& textDescription);
    bool CreateXMLData() override;
    bool OnPreCreate() override;
    bool OnXMLChanged() override;

private:
    CXML_DOMNode FindAttachment(const CVeskString& name, const CVeskString& application) const;
    void ReplaceChild(const CVeskString& name, const CXML_DOMNode& content);

    CVeskMemoryInterface* m_pMemory;
    CVeskImageDescription m_Description;
    std::unique_ptr<CVeskTimeStampList> m_pTimeStamps;
    ULONG m_MemoryBytes = 0;
    // What the created element's text description is to be.
    CVeskString m_InitialTextDescription;
    CXML_DOMNode m_ImageNode;
};

} // namespace KetraVessamo
