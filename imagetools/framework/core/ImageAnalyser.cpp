#include "imagetools/framework/core/ImageAnalyser.h"

#include "imagemodel/DBLookUpTables.h"

#include <algorithm>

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

bool CImageAnalyser::GetDimensionRange(uint32_t kind, std::pair<uint32_t, uint32_t>& strideAndSize) const {
    return GetDimensionOffsetAndSize(kind, strideAndSize.first, strideAndSize.second);
}

bool CImageAnalyser::GetSpatialDOFOrder(std::array<uint32_t, 3>& kinds, int32_t minimum) const {
    if (minimum < 1 || minimum > 3)
        minimum = 3;
    const std::array<uint32_t, 3> spatial{NDKind::X, NDKind::Y, NDKind::Z};
    std::array<bool, 3> found{};
    size_t count = 0;
    const int32_t dimensions = GetDimensionCount();
    for (int32_t index = 0; index < dimensions; ++index) {
        uint32_t kind = 0;
        if (!GetDimensionDOF(index, kind))
            return false;
        const auto at = std::find(spatial.begin(), spatial.end(), kind);
        if (at != spatial.end() && !found[size_t(at - spatial.begin())] && count < 3) {
            found[size_t(at - spatial.begin())] = true;
            kinds[count++] = kind;
        }
    }
    const size_t present = count;
    for (size_t k = 0; k < 3; ++k)
        if (!found[k])
            kinds[count++] = spatial[k];
    return int32_t(present) >= minimum;
}

bool CImageAnalyser::GetPhysicalLength(uint32_t kind, double& length) const {
    CNDDimensionSingle dimension;
    if (!FindDimension(kind, dimension))
        return false;
    length = dimension.GetLength().GetValue();
    return true;
}

bool CImageAnalyser::GetXYZRanges(std::array<std::pair<uint32_t, uint32_t>, 3>& ranges,
                                  int32_t minimum) const {
    ranges.fill({0, 1});
    std::vector<std::pair<int32_t, std::pair<uint32_t, uint32_t>>> present;
    for (const uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Z}) {
        std::pair<uint32_t, uint32_t> range;
        if (GetDimensionRange(kind, range))
            present.push_back({GetDimensionIndex(kind), range});
    }
    std::sort(present.begin(), present.end());
    for (size_t i = 0; i < present.size(); ++i)
        ranges[i] = present[i].second;
    return int32_t(present.size()) >= minimum;
}

bool CImageAnalyser::FindDimension(uint32_t kind, CNDDimensionSingle& dimension) const {
    const int32_t index = GetDimensionIndex(kind);
    if (index < 0)
        return false;
    CThreadLock lock(m_image->GetImageLock());
    dimension = *m_image->GetDescription()->GetDimension(index);
    return true;
}

CNDImageDescription* CImageAnalyser::GetImageDescription() const {
    return IsImageValid() ? m_image->GetDescription() : nullptr;
}

std::unique_ptr<CNDMultiDimImage> CImageAnalyser::CreateView(uint64_t offset,
                                                             const std::vector<int32_t>& indexes) const {
    if (!IsImageValid())
        return nullptr;
    auto* source = const_cast<CNDMultiDimImage*>(m_image);
    CThreadLock lock(source->GetImageLock());
    const CNDImageDescription& whole = *source->GetDescription();
    std::unique_ptr<CNDImageDescription> description =
        whole.Copy(false, CNDImageDescription::kCopySettings | CNDImageDescription::kCopyTimeInfo);
    if (!description)
        return nullptr;
    auto dimensions = std::make_unique<CNDDimensionArray>();
    for (const int32_t index : indexes) {
        const CNDDimensionSingle& dimension = *whole.GetDimension(index);
        dimensions->Add(dimension, dimension.GetStride());
    }
    description->SetDimensionArray(std::move(dimensions));
    const uint64_t byteOffset = offset * uint64_t(whole.GetBytesPerSample());
    if (byteOffset > CNDMultiDimImage::kMaxStoredBytes)
        return nullptr;
    auto view = std::make_unique<CNDMultiDimImage>();
    if (!view->SetDescription(*description) || !view->AttachAsSubImage(source, ULONG(byteOffset)))
        return nullptr;
    return view;
}

std::unique_ptr<CNDMultiDimImage> CImageAnalyser::CreatePlaneImage(uint32_t offset, uint32_t first,
                                                                   uint32_t second) const {
    const int32_t a = GetDimensionIndex(first);
    const int32_t b = GetDimensionIndex(second);
    if (first == second || a < 0 || b < 0)
        return nullptr;
    return CreateView(offset, {a, b});
}

std::unique_ptr<CNDMultiDimImage> CImageAnalyser::CreateSpatialSubImage(uint32_t offset,
                                                                        const std::array<uint32_t, 3>& kinds,
                                                                        int32_t minimum) const {
    std::vector<int32_t> indexes;
    for (const uint32_t kind : kinds) {
        const int32_t index = GetDimensionIndex(kind);
        if (index >= 0 && std::find(indexes.begin(), indexes.end(), index) == indexes.end())
            indexes.push_back(index);
    }
    if (int32_t(indexes.size()) < minimum)
        return nullptr;
    std::sort(indexes.begin(), indexes.end());
    return CreateView(offset, indexes);
}

OwnedImage CImageAnalyser::SplitAlongDimension(uint32_t kind) const {
    const int32_t split = GetDimensionIndex(kind);
    if (split < 0)
        return nullptr;
    std::vector<int32_t> rest;
    for (int32_t i = 0; i < GetDimensionCount(); ++i)
        if (i != split)
            rest.push_back(i);
    std::pair<uint32_t, uint32_t> range;
    GetDimensionRange(kind, range);
    OwnedImage collection(new CNDImageCollection);
    for (uint32_t position = 0; position < range.second; ++position) {
        std::unique_ptr<CNDMultiDimImage> view = CreateView(uint64_t(position) * range.first, rest);
        if (!view)
            return nullptr;
        collection->AsImageCollection()->Add(view.release());
    }
    return collection;
}
