#include "store/client/VeskObject_Image.h"

#include "store/base/VeskException.h"
#include "store/client/VeskMemoryInterface.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"

namespace KetraVessamo {

CVeskString CVeskObject_Image::StaticTagName(u"Image");

namespace {

constexpr int kIncompatibleTimeStamps = 0;
const char16_t* const kImageDescriptionTag = u"ImageDescription";
const char16_t* const kTimeStampListTag = u"TimeStampList";
const char16_t* const kAttachmentTag = u"Attachment";

} // namespace

CVeskObject_Image::~CVeskObject_Image() {
    m_pMemory->Release();
}

CVeskObject_Image* CVeskObject_Image::CreateNewImage(const CVeskString& name,
                                                     const CVeskString& textDescription,
                                                     const CVeskImageDescription& description,
                                                     ULONG memoryBytes, ULONG parentId) {
    auto proxy = std::make_unique<CVeskObject_Image>(0);
    proxy->SetInitialImageDescription(description, memoryBytes, textDescription);
    if (!proxy->Create(name, StaticTagName, parentId))
        return nullptr;
    return proxy.release();
}

void CVeskObject_Image::SetInitialImageDescription(const CVeskImageDescription& description,
                                                   ULONG memoryBytes, const CVeskString& textDescription) {
    CThreadLock lock(ObjectLock());
    m_Description = description;
    m_MemoryBytes = memoryBytes;
    m_InitialTextDescription = textDescription;
}

void CVeskObject_Image::ReplaceChild(const CVeskString& name, const CXML_DOMNode& content) {
    for (CXML_DOMNode old = m_ImageNode.GetChildNode(name); old.HasValidNode();
         old = m_ImageNode.GetChildNode(name))
        old.Destroy();
    if (content.HasValidNode())
        m_ImageNode.CopyAndAppendChildNode(content);
}

bool CVeskObject_Image::CreateXMLData() {
    CThreadLock lock(ObjectLock());
    m_ImageNode = RootNode().CreateAndAppendChildNode(NODE_ELEMENT, StaticTagName);
    // The text goes with the first write of the element's data, not in a write of its own.
    if (!m_ImageNode.HasValidNode() ||
        !m_ImageNode.SetAttribute(u"TextDescription", m_InitialTextDescription))
        return false;
    m_ImageNode.CopyAndAppendChildNode(m_Description.ToXML());
    if (m_pTimeStamps)
        m_ImageNode.CopyAndAppendChildNode(m_pTimeStamps->ToXML());
    return true;
}

bool CVeskObject_Image::OnPreCreate() {
    ULONG bytes = 0;
    {
        CThreadLock lock(ObjectLock());
        bytes = m_MemoryBytes;
    }
    return Vessamo().AllocMemory(GetElementID(), bytes);
}

bool CVeskObject_Image::OnXMLChanged() {
    CThreadLock lock(ObjectLock());
    m_ImageNode = RootNode().GetChildNode(StaticTagName);
    if (!m_ImageNode.HasValidNode())
        return false;
    m_Description = CVeskImageDescription(m_ImageNode.GetChildNode(kImageDescriptionTag));
    // Another client may have removed the list: a cached one must not outlive it.
    const CXML_DOMNode timeStamps = m_ImageNode.GetChildNode(kTimeStampListTag);
    if (timeStamps.HasValidNode())
        m_pTimeStamps = std::make_unique<CVeskTimeStampList>(m_Description, timeStamps);
    else
        m_pTimeStamps.reset();
    return Vessamo().GetMemorySize(GetElementID(), m_MemoryBytes);
}

bool CVeskObject_Image::GetTextDescription(CVeskString& text) const {
    CThreadLock lock(ObjectLock());
    return m_ImageNode.HasValidNode() && m_ImageNode.GetAttribute(u"TextDescription", text);
}

bool CVeskObject_Image::SetTextDescription(const CVeskString& text) {
    CThreadLock lock(ObjectLock());
    return m_ImageNode.HasValidNode() && m_ImageNode.SetAttribute(u"TextDescription", text) &&
           WriteData(false);
}

const CVeskImageDescription& CVeskObject_Image::GetImageDescription() const {
    return m_Description;
}

bool CVeskObject_Image::SetImageDescription(const CVeskImageDescription& description) {
    CThreadLock lock(ObjectLock());
    // Checked before anything changes, so that a refused description leaves the proxy as it was.
    if (m_pTimeStamps && !m_pTimeStamps->IsCompatibleWith(description))
        throw CVeskException(kIncompatibleTimeStamps);
    if (!m_ImageNode.HasValidNode())
        return false;
    m_Description = description;
    ReplaceChild(kImageDescriptionTag, m_Description.ToXML());
    return WriteData(false);
}

CVeskTimeStampList CVeskObject_Image::GetTimeStampList() const {
    CThreadLock lock(ObjectLock());
    return m_pTimeStamps ? *m_pTimeStamps : CVeskTimeStampList(m_Description);
}

bool CVeskObject_Image::SetTimeStampList(const CVeskTimeStampList& list) {
    CThreadLock lock(ObjectLock());
    if (!list.IsCompatibleWith(m_Description))
        throw CVeskException(kIncompatibleTimeStamps);
    if (!m_ImageNode.HasValidNode())
        return false;
    m_pTimeStamps = std::make_unique<CVeskTimeStampList>(list);
    ReplaceChild(kTimeStampListTag, m_pTimeStamps->ToXML());
    return WriteData(false);
}

bool CVeskObject_Image::RemoveTimeStampList() {
    CThreadLock lock(ObjectLock());
    if (!m_ImageNode.HasValidNode())
        return false;
    m_pTimeStamps.reset();
    ReplaceChild(kTimeStampListTag, CXML_DOMNode());
    return WriteData(false);
}

CXML_DOMNode CVeskObject_Image::FindAttachment(const CVeskString& name,
                                               const CVeskString& application) const {
    CXML_DOMNode match;
    const int count = m_ImageNode.GetNumberOfChildNodes();
    for (int i = 0; i < count; ++i) {
        const CXML_DOMNode child = m_ImageNode.GetChildNode(i);
        CVeskString childName, childApplication;
        if (child.GetName() == kAttachmentTag && child.GetAttribute(u"Name", childName) &&
            child.GetAttribute(u"Application", childApplication) && childName == name &&
            childApplication == application)
            match = child;
    }
    return match;
}

bool CVeskObject_Image::HasAttachment(const CVeskString& name, const CVeskString& application) const {
    CThreadLock lock(ObjectLock());
    return FindAttachment(name, application).HasValidNode();
}

bool CVeskObject_Image::GetAttachment(CVeskAttachment& attachment) const {
    CThreadLock lock(ObjectLock());
    const CVeskString name = attachment.GetName();
    if (name.IsEmpty())
        return false;
    const CXML_DOMNode node = FindAttachment(name, attachment.GetApplication());
    return node.HasValidNode() && attachment.FromXML(node);
}

bool CVeskObject_Image::SetAttachment(const CVeskAttachment& attachment, bool replace) {
    CThreadLock lock(ObjectLock());
    if (!m_ImageNode.HasValidNode())
        return false;
    CXML_DOMNode existing = FindAttachment(attachment.GetName(), attachment.GetApplication());
    if (existing.HasValidNode()) {
        if (!replace)
            return false;
        existing.Destroy();
    }
    return m_ImageNode.CopyAndAppendChildNode(attachment.ToXML()).HasValidNode() && WriteData(false);
}

bool CVeskObject_Image::RemoveAttachment(const CVeskString& name, const CVeskString& application) {
    CThreadLock lock(ObjectLock());
    CXML_DOMNode existing = FindAttachment(name, application);
    if (!existing.HasValidNode())
        return true;
    existing.Destroy();
    return WriteData(false);
}

bool CVeskObject_Image::RemoveAllAttachments(const CVeskString& application) {
    CThreadLock lock(ObjectLock());
    if (!m_ImageNode.HasValidNode())
        return false;
    for (int i = m_ImageNode.GetNumberOfChildNodes() - 1; i >= 0; --i) {
        CXML_DOMNode child = m_ImageNode.GetChildNode(i);
        CVeskString childApplication;
        if (child.GetName() == kAttachmentTag && child.GetAttribute(u"Application", childApplication) &&
            childApplication == application)
            child.Destroy();
    }
    return WriteData(false);
}

bool CVeskObject_Image::ReduceMemory(ULONG bytes) {
    if (!CVeskObject::ReduceMemory(bytes))
        return false;
    CThreadLock lock(ObjectLock());
    m_MemoryBytes = bytes;
    return true;
}

bool CVeskObject_Image::WaitForEndOfFlush(ULONG timeoutMs) {
    return CVessamoClient::GetInstance()->WaitForEndOfFlush(GetElementID(), timeoutMs);
}

} // namespace KetraVessamo
