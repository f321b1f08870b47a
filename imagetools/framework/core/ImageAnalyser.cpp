/*
 * Answers questions about an image's dimensions, spacings, time stamps and colour tables from its
 * description, and builds images that are views of part of its samples. Queries by kind first look
 * up the dimension's index and then read that dimension; a missing image or dimension shows as
 * false, -1, 0, null or an empty value. The lock is taken anew for each of these steps, so the
 * dimensions must not change between them. The views all come from CreateSubImage, which takes a
 * byte offset and dimensions with strides in samples, and refuses to reach beyond the source.
 */
#include "imagetools/framework/core/ImageAnalyser.h"

#include "foundation/LErrorPtr.h"
#include "imagemodel/DBLookUpTables.h"

#include <algorithm>
#include <cmath>

namespace {

using KetraVessamo::CThreadLock;

constexpr std::array<uint32_t, 3> kSpatialKinds{NDKind::X, NDKind::Y, NDKind::Z};

bool IsSpatial(uint32_t kind) {
    return std::find(kSpatialKinds.begin(), kSpatialKinds.end(), kind) != kSpatialKinds.end();
}

// The bytes from the first sample to the end of the last one that the dimensions reach.
uint64_t ReachedBytes(const CNDImageDescription& description) {
    // Strides count samples, so the last sample's index is the sum of (size - 1) times stride: 512
    // by 512 with strides 1 and 512 gives 511 + 261632 = 262143, hence 524288 bytes at two bytes
    // per sample.
    uint64_t lastSample = 0;
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i) {
        const CNDDimensionSingle& dimension = *description.GetDimension(i);
        // A size of 0 counts as 1, because subtracting 1 from it would wrap around in unsigned
        // arithmetic.
        lastSample += uint64_t(std::max(dimension.GetSize(), 1u) - 1) * dimension.GetStride();
    }
    return (lastSample + 1) * uint64_t(description.GetBytesPerSample());
}

} // namespace

void CImageAnalyser::SetImage(const CNDMultiDimImage* image) {
    m_image = image && CLValidObject<0>::IsValid(image) ? image : nullptr;
}

bool CImageAnalyser::IsValidObject() const {
    // The description is part of validity, since the queries dereference it without a test of
    // their own.
    return m_image && CLValidObject<0>::IsValid(m_image) && m_image->GetDescription();
}

bool CImageAnalyser::IsImageValid() const {
    if (!IsValidChecked(this) || GetDimensionCount() < 1)
        return false;
    // AssertDataState reports a bad state by throwing; a CLErrorPtr becomes false here, while
    // other exceptions pass through.
    try {
        m_image->AssertDataState();
    } catch (const CLErrorPtr&) {
        return false;
    }
    return true;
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
    // The count is 0 for an invalid image, so this range check also guards the use of m_image
    // below.
    if (index < 0 || index >= GetDimensionCount())
        return false;
    CThreadLock lock(m_image->GetImageLock());
    kind = m_image->GetDescription()->GetDimension(index)->GetDegreeOfFreedom().GetKind();
    return true;
}

bool CImageAnalyser::GetDimensionStrideAndSize(uint32_t kind, uint32_t& stride, uint32_t& size) const {
    // Cleared first, so that a caller who ignores the result reads a size of 0 for a missing
    // dimension.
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
    // The code is the number of bytes per sample; SplitAlongDimension multiplies strides by it to
    // get byte offsets.
    code = m_image->GetDescription()->GetBytesPerSample();
    return true;
}

std::unique_ptr<CNDImageCollection> CImageAnalyser::CreateChannelLUTImages() const {
    uint32_t stride = 0;
    uint32_t channels = 0;
    // Null means that there are no channels, whereas an empty collection means that no table fits
    // them.
    if (!GetDimensionStrideAndSize(NDKind::Channel, stride, channels) || channels == 0)
        return nullptr;
    CThreadLock lock(m_image->GetImageLock());
    auto tables = std::make_unique<CNDImageCollection>();
    const int32_t bits = m_image->GetBitsPerSample();
    // Tables of more entries than 16-bit samples can index are no colour tables.
    if (bits < 1 || bits > 16)
        return tables;
    // One entry per possible sample value: 8 bits give 256 entries, 12 bits give 4096.
    const int32_t entries = int32_t(1) << bits;
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const CNDLUTAttachment* own = m_image->GetDescription()->GetLUTAttachment();
    // The image's own tables count only when there is exactly one per channel. With three tables
    // for four channels, all four come from the catalogue, unlike in GetChannelLUTs, which keeps
    // the three and adds one.
    const bool oneEach = own && own->GetSize() == int32_t(channels);
    const int32_t count = catalogue->GetLUTCount();
    for (uint32_t channel = 0; channel < channels; ++channel) {
        // Leaving here also keeps the modulo below from dividing by zero.
        if (!oneEach && count == 0)
            break;
        // The catalogue's tables repeat when there are more channels: with 5 tables, channel 6
        // takes table 1.
        const CNDLUTDescription description = oneEach
                                                  ? own->ElementAt(int32_t(channel))
                                                  : catalogue->GetLUTDescription(int32_t(channel) % count);
        // A skipped channel leaves no gap in the collection, so a table's position need not be its
        // channel's number.
        if (!oneEach && !description.HasName())
            continue;
        // Each table added here is a reference in the catalogue, to be given back through
        // ReleaseChannelLUTImages.
        if (CNDLookUpTable* table = catalogue->AddLUTReference(description, entries, false))
            tables->Add(table);
    }
    return tables;
}

void CImageAnalyser::ReleaseChannelLUTImages(CNDImageCollection& tables) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The cast relies on the collection holding nothing but lookup tables, as
    // CreateChannelLUTImages fills it. The references go back before RemoveAll, which drops the
    // pointers needed for that.
    for (int32_t i = 0; i < tables.GetCount(); ++i)
        catalogue->ReleaseLUTReference(static_cast<CNDLookUpTable*>(tables.GetAt(i)));
    tables.RemoveAll();
}

bool CImageAnalyser::GetDimensionRange(uint32_t kind, std::pair<uint32_t, uint32_t>& strideAndSize) const {
    return GetDimensionStrideAndSize(kind, strideAndSize.first, strideAndSize.second);
}

bool CImageAnalyser::GetDimensionRangeAt(int32_t index, std::pair<uint32_t, uint32_t>& strideAndSize) const {
    strideAndSize = {0, 0};
    const CNDImageDescription* description = GetImageDescription();
    if (!description || index < 0 || index >= description->GetDimensionCount())
        return false;
    const CNDDimensionSingle* dimension = description->GetDimension(index);
    strideAndSize = {dimension->GetStride(), dimension->GetSize()};
    return true;
}

bool CImageAnalyser::GetXYZRangesAll(std::array<std::pair<uint32_t, uint32_t>, 3>& ranges) const {
    bool all = true;
    // The query stands before the && so that the remaining axes are still read after a missing
    // one, whose range becomes 0, 0.
    for (size_t k = 0; k < 3; ++k)
        all = GetDimensionRange(kSpatialKinds[k], ranges[k]) && all;
    return all;
}

int32_t CImageAnalyser::FindNonSpatialDimension(uint32_t& kind, bool skipChannel, int32_t start) const {
    const int32_t count = GetDimensionCount();
    // Passing the last hit plus 1 as the start continues the search. The kind is written only on a
    // hit.
    for (int32_t index = std::max(start, 0); index < count; ++index) {
        uint32_t found = 0;
        if (!GetDimensionDOF(index, found))
            return -1;
        if (!IsSpatial(found) && !(skipChannel && found == NDKind::Channel)) {
            kind = found;
            return index;
        }
    }
    return -1;
}

CNDDimensionSingle CImageAnalyser::GetDimension(uint32_t kind) const {
    // A missing kind gives a default-constructed dimension; FindDimension is the way to tell the
    // two apart.
    CNDDimensionSingle dimension;
    FindDimension(kind, dimension);
    return dimension;
}

CNDTimeStamp* CImageAnalyser::GetFirstTimeStamp() const {
    if (!IsImageValid())
        return nullptr;
    CThreadLock lock(m_image->GetImageLock());
    const CNDTimeInfo* times = m_image->GetDescription()->GetTimeInfo();
    if (!times || times->GetTimeStampCount() < 1 || times->GetTimeDimension() < 0)
        return nullptr;
    // The coordinate needs an entry for every dimension up to and including time: a time dimension
    // at index 3 takes four zeros.
    CNDGenericCoordinate first;
    for (int32_t i = 0; i <= times->GetTimeDimension(); ++i)
        first.Add(0);
    return times->GetTimeStampAt(first);
}

bool CImageAnalyser::GetSpatialDOFOrder(std::array<uint32_t, 3>& kinds, int32_t minimum) const {
    // A minimum outside 1 to 3 is taken as 3, the strictest demand.
    if (minimum < 1 || minimum > 3)
        minimum = 3;
    const std::array<uint32_t, 3>& spatial = kSpatialKinds;
    std::array<bool, 3> found{};
    size_t count = 0;
    const int32_t dimensions = GetDimensionCount();
    for (int32_t index = 0; index < dimensions; ++index) {
        uint32_t kind = 0;
        if (!GetDimensionDOF(index, kind))
            return false;
        const auto at = std::find(spatial.begin(), spatial.end(), kind);
        // Only the first dimension of a kind counts, so the three entries stay distinct.
        if (at != spatial.end() && !found[size_t(at - spatial.begin())] && count < 3) {
            found[size_t(at - spatial.begin())] = true;
            kinds[count++] = kind;
        }
    }
    // Taken before the absent kinds fill up the list. An image with Z and X gives Z, X, Y and a
    // count of 2, which meets a minimum of 2 but not of 3.
    const size_t present = count;
    for (size_t k = 0; k < 3; ++k)
        if (!found[k])
            kinds[count++] = spatial[k];
    return int32_t(present) >= minimum;
}

bool CImageAnalyser::GetPhysicalLength(uint32_t kind, double& length) const {
    length = 0.0;
    CNDDimensionSingle dimension;
    if (!FindDimension(kind, dimension))
        return false;
    length = dimension.GetLength().GetValue();
    return true;
}

bool CImageAnalyser::GetVoxelSize(uint32_t kind, double& size) const {
    size = 0.0;
    CNDDimensionSingle dimension;
    if (!FindDimension(kind, dimension) || dimension.GetSize() == 0)
        return false;
    size = dimension.GetStepSize();
    return true;
}

bool CImageAnalyser::GetSampleSpacing(uint32_t kind, double& spacing) const {
    spacing = 0.0;
    CNDDimensionSingle dimension;
    if (!FindDimension(kind, dimension) || dimension.GetSize() == 0)
        return false;
    spacing = dimension.GetSampleSpacing();
    return true;
}

bool CImageAnalyser::GetVoxelAspectRatios(const std::array<uint32_t, 3>& kinds,
                                          std::array<double, 3>& ratios) const {
    ratios.fill(1.0);
    std::array<double, 3> spacings{};
    if (!GetSampleSpacing(kinds[0], spacings[0]))
        return false;
    // An absent second or third kind borrows the first spacing and so gets the ratio 1.
    for (size_t k = 1; k < 3; ++k)
        if (!GetSampleSpacing(kinds[k], spacings[k]))
            spacings[k] = spacings[0];
    // One zero spacing leaves all three ratios at 1 and still counts as success; it also keeps the
    // first spacing from being a zero divisor.
    if (spacings[0] * spacings[1] * spacings[2] == 0.0)
        return true;
    // The sign is dropped, as a spacing may be negative. Spacings of 0.1, 0.1 and 0.3 give the
    // ratios 1, 1 and 3.
    for (size_t k = 0; k < 3; ++k)
        ratios[k] = std::fabs(spacings[k]) / std::fabs(spacings[0]);
    return true;
}

bool CImageAnalyser::GetVoxelAspectRatiosXYZ(std::array<double, 3>& ratios) const {
    return GetVoxelAspectRatios(kSpatialKinds, ratios);
}

bool CImageAnalyser::GetXYZRanges(std::array<std::pair<uint32_t, uint32_t>, 3>& ranges,
                                  int32_t minimum) const {
    std::array<uint32_t, 3> kinds{};
    if (!GetSpatialDOFOrder(kinds, minimum))
        return false;
    // The ranges follow the order of the image's dimensions, not X, Y, Z. An absent axis gets
    // stride 0 and size 1, so a loop over it runs once without moving, whereas GetXYZRangesAll
    // leaves its size at 0.
    for (size_t k = 0; k < 3; ++k)
        if (!GetDimensionRange(kinds[k], ranges[k]))
            ranges[k] = {0, 1};
    return true;
}

bool CImageAnalyser::FindDimension(uint32_t kind, CNDDimensionSingle& dimension) const {
    const int32_t index = GetDimensionIndex(kind);
    if (index < 0)
        return false;
    CThreadLock lock(m_image->GetImageLock());
    // Copied while the lock is held, so the caller can use the dimension after it is released.
    dimension = *m_image->GetDescription()->GetDimension(index);
    return true;
}

CNDImageDescription* CImageAnalyser::GetImageDescription() const {
    return IsValidChecked(this) ? m_image->GetDescription() : nullptr;
}

std::unique_ptr<CNDMultiDimImage>
CImageAnalyser::CreateSubImage(int32_t byteOffset, const std::deque<CNDDimensionSingle>& dimensions) const {
    if (!IsImageValid() || byteOffset < 0)
        return nullptr;
    auto* source = const_cast<CNDMultiDimImage*>(m_image);
    CThreadLock lock(source->GetImageLock());
    std::unique_ptr<CNDImageDescription> description = source->GetDescription()->Copy(
        false, CNDImageDescription::kCopySettings | CNDImageDescription::kCopyTimeInfo);
    if (!description)
        return nullptr;
    // Starting from an empty array gives the view just the dimensions passed in, each with its
    // stride in the source.
    description->SetDimensionArray(std::make_unique<CNDDimensionArray>());
    for (const CNDDimensionSingle& dimension : dimensions)
        if (!description->AddDimension(dimension, dimension.GetStride()))
            return nullptr;
    // A view reaching past the image's samples would share memory the image does not own.
    if (uint64_t(byteOffset) + ReachedBytes(*description) > ReachedBytes(*source->GetDescription()))
        return nullptr;
    auto view = std::make_unique<CNDMultiDimImage>();
    if (!view->SetDescription(*description) || !view->AttachAsSubImage(source, ULONG(byteOffset)))
        return nullptr;
    return view;
}

std::unique_ptr<CNDMultiDimImage> CImageAnalyser::CreatePlaneImage(int32_t byteOffset, uint32_t first,
                                                                   uint32_t second) const {
    CNDDimensionSingle a;
    CNDDimensionSingle b;
    // Equal kinds are refused, since the plane would otherwise run along one dimension twice.
    if (first == second || !FindDimension(first, a) || !FindDimension(second, b))
        return nullptr;
    return CreateSubImage(byteOffset, {a, b});
}

std::unique_ptr<CNDMultiDimImage> CImageAnalyser::CreateSpatialSubImage(int32_t byteOffset,
                                                                        const std::array<uint32_t, 3>& kinds,
                                                                        int32_t minimum) const {
    std::deque<CNDDimensionSingle> dimensions;
    std::vector<uint32_t> taken;
    for (const uint32_t kind : kinds) {
        CNDDimensionSingle dimension;
        // Repeated and absent kinds are passed over, so asking for X, Y and Z on a flat image
        // gives a two-dimensional view if the minimum allows it.
        if (std::find(taken.begin(), taken.end(), kind) == taken.end() && FindDimension(kind, dimension)) {
            taken.push_back(kind);
            dimensions.push_back(dimension);
        }
    }
    if (int32_t(dimensions.size()) < minimum)
        return nullptr;
    return CreateSubImage(byteOffset, dimensions);
}

OwnedImage CImageAnalyser::SplitAlongDimension(uint32_t kind) const {
    std::pair<uint32_t, uint32_t> range;
    int32_t bytesPerSample = 0;
    if (!GetDimensionRange(kind, range) || range.second == 0 || !GetPixelFormatCode(bytesPerSample))
        return nullptr;
    std::deque<CNDDimensionSingle> dimensions;
    for (int32_t index = 0; index < GetDimensionCount(); ++index) {
        uint32_t found = 0;
        if (!GetDimensionDOF(index, found))
            return nullptr;
        dimensions.push_back(GetDimension(found));
        // The split dimension stays with size 1, so each view has as many dimensions as the
        // source.
        if (found == kind)
            dimensions.back().SetSize(1);
    }
    // The distance in bytes between neighbouring views: a stride of 262144 samples at two bytes
    // gives 524288, so position 3 starts at byte 1572864.
    const uint64_t step = uint64_t(range.first) * uint64_t(bytesPerSample);
    // CreateSubImage takes a signed 32-bit offset, so the last view's offset must fit into one;
    // the size is at least 1 here and the subtraction cannot wrap.
    if (step * (range.second - 1) > uint64_t(INT32_MAX))
        return nullptr;
    OwnedImage collection(new CNDImageCollection);
    for (uint32_t position = 0; position < range.second; ++position) {
        // One view that cannot be made fails the whole split; no partial collection is returned.
        std::unique_ptr<CNDMultiDimImage> view = CreateSubImage(int32_t(step * position), dimensions);
        if (!view)
            return nullptr;
        collection->AsImageCollection()->Add(view.release());
    }
    return collection;
}

CNDLUTAttachment CImageAnalyser::GetChannelLUTs() const {
    CNDLUTAttachment luts;
    uint32_t stride = 0;
    uint32_t channels = 0;
    if (!GetDimensionStrideAndSize(NDKind::Channel, stride, channels) || channels == 0)
        return luts;
    {
        // The inner block releases the image's lock before the catalogue is used.
        CThreadLock lock(m_image->GetImageLock());
        if (const CNDLUTAttachment* own = m_image->GetDescription()->GetLUTAttachment())
            luts = *own;
    }
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const int32_t count = catalogue->GetLUTCount();
    // Own tables are kept and only the channels after them are filled up: with 2 own tables, 4
    // channels and 5 in the catalogue, channels 2 and 3 take tables 2 and 3. An empty catalogue
    // leaves the list short.
    for (int32_t channel = luts.GetSize(); count > 0 && channel < int32_t(channels); ++channel)
        luts.Add(catalogue->GetLUTDescription(channel % count));
    return luts;
}

int32_t GetImageChannelCount(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description)
        return 0;
    const int32_t index = description->FindDimensionIndex(CNDDegreeOfFreedom(NDKind::Channel));
    // An image without a channel dimension counts 0 channels, not 1.
    return index < 0 ? 0 : int32_t(description->GetDimension(index)->GetSize());
}
