/*
 * Keeps one catalogue reference per image position and gives it back when the entry is replaced or
 * removed. The adding methods find the catalogue through its global instance at each call and do
 * nothing without one. Release likewise skips the return if the catalogue is gone, which matters
 * for the destructor.
 */
#include "render3d/core/DBLUTSubset.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"

namespace {

// Wider samples would ask for tables of 2^32 values and more.
constexpr int32_t kMostBitsPerSample = 16;

} // namespace

CNDLUTRef* CDBLUTSubset::GetRef(int32_t index) const {
    return index >= 0 && index < GetCount() ? m_refs[size_t(index)].get() : nullptr;
}

// Also null for an entry kept without a table.
CNDLookUpTable* CDBLUTSubset::GetHandle(int32_t index) const {
    const CNDLUTRef* ref = GetRef(index);
    return ref ? ref->GetHandle() : nullptr;
}

void CDBLUTSubset::Release(const CNDLUTRef& ref) {
    if (CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance())
        catalogue->ReleaseLUTReference(ref.GetHandle());
}

void CDBLUTSubset::AddForImage(const CNDLUTDescription& description, const CNDMultiDimImage* image) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (!catalogue || !image || !image->GetDescription())
        return;
    // No table covers wider samples; the reference keeps the image's position for those after it.
    const int32_t bits = image->GetBitsPerSample();
    CNDLookUpTable* table = bits > 0 && bits <= kMostBitsPerSample
                                ? catalogue->AddLUTReferenceForImage(description, image)
                                : nullptr;
    m_refs.push_back(std::make_unique<CNDLUTRef>(table));
}

void CDBLUTSubset::FillFromCollection(const CNDImageCollection* images) {
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (!images || !catalogue)
        return;
    const int32_t tables = catalogue->GetLUTCount();
    // Starts behind the existing references, so a repeated call leaves those alone. With 3 tables,
    // image 4 gets table 4 % 3 = 1.
    for (int32_t i = GetCount(); tables > 0 && i < images->GetCount(); ++i)
        AddForImage(catalogue->GetLUTDescription(i % tables),
                    dynamic_cast<CNDMultiDimImage*>(images->GetAt(i)));
    // Set even if the catalogue had no tables to give.
    if (images->GetCount() > 0)
        m_filled = true;
}

void CDBLUTSubset::SetAt(int32_t index, const CNDLUTDescription& description, int32_t valueCount) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (!catalogue || index < 0 || index > GetCount())
        return;
    // Taken before the old reference is released, so a table that is both old and new stays in use
    // throughout.
    auto ref = std::make_unique<CNDLUTRef>(catalogue->AddLUTReference(description, valueCount, false));
    if (index == GetCount()) {
        m_refs.push_back(std::move(ref));
        return;
    }
    Release(*m_refs[size_t(index)]);
    m_refs[size_t(index)] = std::move(ref);
}

void CDBLUTSubset::SetForImage(int32_t index, const CNDLUTDescription& description,
                               const CNDMultiDimImage* image) {
    const int32_t bits = image ? image->GetBitsPerSample() : 0;
    if (bits <= 0 || bits > kMostBitsPerSample)
        return;
    // 12 bits ask for 4096 values; the limit above also keeps the shift within 32 bits.
    SetAt(index, description, int32_t(1) << bits);
}

void CDBLUTSubset::RemoveAll() {
    while (!m_refs.empty()) {
        // The entry must still exist while its handle is returned, so it is popped afterwards.
        Release(*m_refs.back());
        m_refs.pop_back();
    }
}
