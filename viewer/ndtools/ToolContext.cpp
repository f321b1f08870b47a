/*
 * Keeps a stack of attachment lists and picks the viewer tool that draws them. Descending asks the
 * collection attachment of the current level for a sub-attachment and pushes that as the next
 * level; popping undoes both steps, pointer first, object second. The lists hold bare pointers, so
 * an attachment has to stay alive until its level is popped or the context is reset. Image
 * attachments also hold the locks that cover one drawing, from GetValidPair until ReleasePair or
 * destruction.
 */
#include "viewer/ndtools/ToolContext.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"
#include "viewer/ndtools/NDVTools.h"

#include <stdexcept>

namespace {

// Takes the pointer by reference, so a dead object also clears the caller's member and later reads
// see null.
template <typename T> T* IfValid(T*& object) {
    if (!CLValidObject<0>::IsValid(object))
        object = nullptr;
    return object;
}

} // namespace

CNDVToolAttachmentDataImage::CNDVToolAttachmentDataImage(CNDMultiDimImage* image, CNDAImage* lut)
    : m_image(image), m_lut(lut) {
    IfValid(m_image);
    IfValid(m_lut);
}

CNDVToolAttachmentDataImage::~CNDVToolAttachmentDataImage() {
    ReleasePair();
}

CNDMultiDimImage* CNDVToolAttachmentDataImage::GetImage() {
    return IfValid(m_image);
}

CNDAImage* CNDVToolAttachmentDataImage::GetLUT() {
    return IfValid(m_lut);
}

// Locks the image first and the table second. An object whose AsMultiDimImage gives null is
// returned without a lock. m_locked remembers what was locked, because m_image and m_lut may be
// cleared before the release.
std::pair<CNDMultiDimImage*, CNDAImage*> CNDVToolAttachmentDataImage::GetValidPair() {
    CNDMultiDimImage* image = GetImage();
    CNDAImage* lut = GetLUT();
    for (CNDAImage* held : {static_cast<CNDAImage*>(image), lut})
        if (CNDMultiDimImage* multi = held ? held->AsMultiDimImage() : nullptr) {
            multi->GetImageLock().lock();
            m_locked.push_back(multi);
        }
    return {image, lut};
}

void CNDVToolAttachmentDataImage::ReleasePair() {
    // The table was locked last; it goes first.
    for (auto held = m_locked.rbegin(); held != m_locked.rend(); ++held)
        if (CLValidObject<0>::IsValid(*held))
            (*held)->GetImageLock().unlock();
    m_locked.clear();
}

CNDVToolAttachmentDataCollection::CNDVToolAttachmentDataCollection(CNDImageCollection* collection,
                                                                   CNDAImage* tables)
    : m_collection(collection), m_tables(tables) {}

// Builds the new attachment in a local first, so a throw leaves the previous sub-attachment in
// place. Storing it destroys the previous one, so no level may still point to that.
CNDVToolAttachment* CNDVToolAttachmentDataCollection::CreateSubAttachment(int32_t index) {
    if (!CLValidObject<0>::IsValid(m_collection))
        throw std::invalid_argument("no collection to descend into");
    CNDAImage* member = m_collection->GetAt(index);
    CNDImageCollection* tableCollection =
        CLValidObject<0>::IsValid(m_tables) ? m_tables->AsImageCollection() : nullptr;
    // With a collection of tables, member 2 gets table 2; a single table serves every member. A
    // dead m_tables is passed on unread, and the sub-attachment validates it before use.
    CNDAImage* table = tableCollection ? tableCollection->GetAt(index) : m_tables;
    std::unique_ptr<CNDVToolAttachment> sub;
    if (CNDMultiDimImage* image = member ? member->AsMultiDimImage() : nullptr)
        sub = std::make_unique<CNDVToolAttachmentDataImage>(image, table);
    else if (CNDImageCollection* collection = member ? member->AsImageCollection() : nullptr)
        sub = std::make_unique<CNDVToolAttachmentDataCollection>(collection, table);
    else
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",
                                                                          L"viewcontext", 155));
    m_subAttachment = std::move(sub);
    return m_subAttachment.get();
}

CNDVToolAttachment* CNDVToolContextGeneric::GetAt(int32_t index) const {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("attachment index out of range");
    return m_entries[size_t(index)];
}

// Compares the dynamic type, so an attachment of a derived class doesn't match, unlike in IsAll,
// where the cast accepts it. Null entries are skipped.
CNDVToolAttachment* CNDVToolContextGeneric::FindByType(const std::type_info& type) const {
    for (CNDVToolAttachment* attachment : m_entries)
        if (attachment && typeid(*attachment) == type)
            return attachment;
    return nullptr;
}

// A null entry fails the cast and makes the whole answer null.
template <typename Kind> const CNDVToolContextGeneric* CNDVToolContextGeneric::IsAll() const {
    if (m_entries.empty())
        return nullptr;
    for (CNDVToolAttachment* attachment : m_entries)
        if (!dynamic_cast<Kind*>(attachment))
            return nullptr;
    return this;
}

const CNDVToolContextGeneric* CNDVToolContextGeneric::IsAllImages() const {
    return IsAll<CNDVToolAttachmentDataImage>();
}

const CNDVToolContextGeneric* CNDVToolContextGeneric::IsAllCollections() const {
    return IsAll<CNDVToolAttachmentDataCollection>();
}

// The tools are created and destroyed in this source file because the header only forward-declares
// CNDVToolBase, and unique_ptr needs the complete type to delete it.
CNDVToolContext::CNDVToolContext()
    : m_tool3D(std::make_unique<CNDVTool3DViewer>()), m_tool25D(std::make_unique<CNDVTool25DViewer>()),
      m_tool2D(std::make_unique<CNDVTool2DViewer>()), m_tool1D(std::make_unique<CNDVTool1DViewer>()) {}

CNDVToolContext::~CNDVToolContext() = default;

// Popping goes through PopLevel so that expanded levels also release their sub-attachments. It
// reads the first entry of such a level, so the attachments must still be alive here.
bool CNDVToolContext::Reset() {
    while (m_depth > 0)
        PopLevel();
    m_modifiers.RemoveAll();
    m_levels[0].RemoveAll();
    m_label.clear();
    return true;
}

void CNDVToolContext::AddAttachment(CNDVToolAttachment* attachment) {
    if (dynamic_cast<CNDVToolAttachmentData*>(attachment))
        GetLevelAttachments().Append(attachment);
    else if (dynamic_cast<CNDVToolAttachmentModifier*>(attachment))
        m_modifiers.Append(attachment);
}

// Depth runs from 0 to kLevelCount - 1: with 16 levels, a call at depth 15 throws and changes
// nothing.
void CNDVToolContext::IncrementDepth() {
    if (m_depth + 1 >= kLevelCount)
        throw std::invalid_argument("no level below the deepest one");
    ++m_depth;
}

// The depth goes up first, because AddAttachment and SetLevelRect both act on the current level.
void CNDVToolContext::PushLevel(CNDVToolAttachment* attachment, const RECT& rect) {
    IncrementDepth();
    AddAttachment(attachment);
    SetLevelRect(rect);
}

void CNDVToolContext::PopLevel() {
    if (m_depth == 0)
        return;
    // The list is emptied before the sub-attachment is released below, since its entry may point
    // to that object.
    GetLevelAttachments().RemoveAll();
    --m_depth;
    // The flag belongs to the level above and is set by DescendIntoCollection; after a plain
    // PushLevel it is false and there is nothing to release.
    if (!m_expanded[size_t(m_depth)])
        return;
    m_expanded[size_t(m_depth)] = false;
    CNDVToolContextData& level = GetLevelAttachments();
    if (level.GetSize() > 0)
        if (auto* collection = dynamic_cast<CNDVToolAttachmentDataCollection*>(level.GetAt(0)))
            collection->ReleaseSubAttachment();
}

void CNDVToolContext::DescendIntoCollection(int32_t index, const RECT& rect) {
    CNDVToolContextData& level = GetLevelAttachments();
    if (!level.IsAllCollections())
        return;
    // Checked before CreateSubAttachment, which would otherwise replace the held sub-attachment
    // before PushLevel throws.
    if (m_depth + 1 >= kLevelCount)
        throw std::invalid_argument("no level below the deepest one");
    // The static cast relies on IsAllCollections having tested every entry. Only the first
    // collection is descended into, even when the level holds several.
    auto* collection = static_cast<CNDVToolAttachmentDataCollection*>(level.GetAt(0));
    CNDVToolAttachment* member = collection->CreateSubAttachment(index);
    m_expanded[size_t(m_depth)] = true;
    PushLevel(member, rect);
}

void CNDVToolContext::SelectTool(int32_t index) {
    switch (index) {
    case 0:
        m_currentTool = m_tool1D.get();
        break;
    case 1:
        m_currentTool = m_tool2D.get();
        break;
    case 2:
        m_currentTool = m_tool25D.get();
        break;
    default:
        break;
    }
}

// Leaves the current tool as it is: with the one-dimensional tool current, a count of 2 returns
// the two-dimensional one without selecting it. A count of 25 finds a tool only while the
// 2.5-dimensional one is current, and a count of 3 gives null, as SelectTool doesn't offer the
// three-dimensional tool.
CNDVToolBase* CNDVToolContext::FindToolForDimensionCount(int32_t count) const {
    if (m_currentTool && m_currentTool->AcceptsDimensionCount(count))
        return m_currentTool;
    if (m_tool2D->AcceptsDimensionCount(count))
        return m_tool2D.get();
    if (m_tool1D->AcceptsDimensionCount(count))
        return m_tool1D.get();
    return nullptr;
}

COLORREF CNDVToolContext::GetBackgroundColor(const CDC& dc) const {
    return dc.IsPrinting() ? m_printBackground : m_screenBackground;
}
