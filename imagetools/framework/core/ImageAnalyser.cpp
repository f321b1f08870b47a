#include "imagetools/framework/core/ImageAnalyser.h"

#include "imagemodel/DBLookUpTables.h"

namespace {

using KetraVessamo::CThreadLock;

} // namespace

void CImageAnalyser::SetImage(const CNDMultiDimImage* image) {
    m_image = image && CLValidObject<0>::IsValid(image) ? image : nullptr;
}

bool CImageAnalyser::IsValidObject() const {
    return m_image && CLValidObject<0>::IsValid(m_image) && m_image->GetDescription();
}

bool CImageAnalyser::IsImageValid() const {
    return IsValidChecked(this) && GetDimensionCount() >= 1;
}

int32_t CImageAnalyser::GetDimensionCount() const {
    if (!IsValidChecked(this))
        return 0;
    CThreadLock lock(m_image->GetImageLock());
    return m_image->GetDescription()->GetDimensionCount();
}

int32_t CImageAnalyser::GetDimensionIndex(uint32_t kind) const {
    if (!IsValidChecked(this))
        return -1;
    CThreadLock lock(m_image->GetImageLock());
    return m_image->GetDescription()->FindDimensionIndex(CNDDegreeOfFreedom(kind));
}

bool CImageAnalyser::GetDimensionDOF(int32_t index, uint32_t& kind) const {
    if (index < 0 || index >= GetDimensionCount())
        return false;
    CThreadLock lock(m_image->GetImageLock());
    kind = m_image->GetDescription()->GetDimension(index)->GetDegreeOfFreedom().GetKind();
    return true;
}

bool CImageAnalyser::GetDimensionOffsetAndSize(uint32_t kind, uint32_t& stride, uint32_t& size) const {
    stride = 0;
    size = 0;
    const int32_t index = GetDimensionIndex(kind);
    if (index < 0)
        return false;
    CThreadLock lock(m_image->GetImageLock());
    const CNDDimensionSingle* dimension = m_image->GetDescription()->GetDimension(index);
    stride = dimension->GetStride();
    size = dimension->GetSize();
    return true;
}

bool CImageAnalyser::GetDataType(int32_t& code) const {
    if (!IsValidChecked(this))
        return false;
    CThreadLock lock(m_image->GetImageLock());
    code = m_image->GetDescription()->GetSampleDescription().GetKind();
    return true;
}

bool CImageAnalyser::GetPixelFormatCode(int32_t& code) const {
    if (!IsValidChecked(this))
        return false;
    CThreadLock lock(m_image->GetImageLock());
    code = m_image->GetDescription()->GetBytesPerSample();
    return true;
}

std::unique_ptr<CNDImageCollection> CImageAnalyser::CreateChannelLUTImages() const {
    uint32_t stride = 0;
    uint32_t channels = 0;
    if (!GetDimensionOffsetAndSize(NDKind::Channel, stride, channels) || channels == 0)
        return nullptr;
    CThreadLock lock(m_image->GetImageLock());
    auto tables = std::make_unique<CNDImageCollection>();
    const int32_t bits = m_image->GetBitsPerSample();
    // Tables of more entries than 16-bit samples can index are no colour tables.
    if (bits < 1 || bits > 16)
        return tables;
    const int32_t entries = int32_t(1) << bits;
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const CNDLUTAttachment* own = m_image->GetDescription()->GetLUTAttachment();
    const bool oneEach = own && own->GetSize() == int32_t(channels);
    const int32_t count = catalogue->GetLUTCount();
    for (uint32_t channel = 0; channel < channels; ++channel) {
        if (!oneEach && count == 0)
            break;
        const CNDLUTDescription description = oneEach
                                                  ? own->ElementAt(int32_t(channel))
                                                  : catalogue->GetLUTDescription(int32_t(channel) % count);
        if (!oneEach && !description.HasName())
            continue;
        if (CNDLookUpTable* table = catalogue->AddLUTReference(description, entries, false))
            tables->Add(table);
    }
    return tables;
}

void CImageAnalyser::ReleaseChannelLUTImages(CNDImageCollection& tables) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    for (int32_t i = 0; i < tables.GetCount(); ++i)
        catalogue->ReleaseLUTReference(static_cast<CNDLookUpTable*>(tables.GetAt(i)));
    tables.RemoveAll();
}
