/*
 * Keeps an image's dimensions in order together with their strides, and derives reduced, partial
 * and re-expressed lists from them. Assignment, the copying methods and Read pass through Add,
 * where the limit on the count and the dense continuation for stride 0 are decided. The array owns
 * its dimensions, so a pointer lent by GetDimension or GetChannelDimension ends when that
 * dimension is removed or the array is reassigned. SetSizeAndStrides brings the later strides into
 * line with a changed size, and ReduceSizes applies it from the first dimension up. Write and Read
 * share one field order and must change together.
 */
#include "imagemodel/NDDimensionArray.h"

#include "foundation/LErrorPtr.h"
#include "imagemodel/NDBlockText.h"

#include <stdexcept>

CNDDimensionArray::~CNDDimensionArray() {
    try {
        RemoveAll();
    } catch (const CLErrorPtr&) {
        // The failed check filed its error in the error list when it was made; the rest of the
        // dimensions go with the vector.
    }
}

CNDDimensionArray& CNDDimensionArray::operator=(const CNDDimensionArray& other) {
    if (&other == this)
        return *this;
    // Without the self check above, this would empty the source before it is copied.
    RemoveAll();
    for (const auto& dimension : other.m_dimensions)
        Add(*dimension, 0);
    return *this;
}

// Changing a size through the returned pointer leaves the later strides as they were;
// SetSizeAndStrides updates both.
CNDDimensionSingle* CNDDimensionArray::GetDimension(int32_t index) const {
    if (index < 0 || index >= GetCount())
        throw std::invalid_argument("dimension index out of range");
    return m_dimensions[size_t(index)].get();
}

bool CNDDimensionArray::Add(const CNDDimensionSingle& dimension, uint32_t stride) {
    if (GetCount() >= kMaxDimensions)
        return false;
    // Sizes 512, 256 and 3 added with stride 0 get the strides 1, 512 and 131072. The first finds
    // no predecessor, keeps 0 here and is stored with 1 by SetStride.
    if (stride == 0 && !m_dimensions.empty()) {
        const CNDDimensionSingle& last = *m_dimensions.back();
        stride = last.GetSize() * (m_dimensions.size() == 1 ? 1 : last.GetStride());
    }
    auto copy = std::make_unique<CNDDimensionSingle>(dimension);
    copy->SetStride(stride);
    m_dimensions.push_back(std::move(copy));
    return true;
}

// The remaining strides are untouched: taking index 1 out of the strides 1, 512, 262144 leaves 1,
// 262144, which is no longer dense unless the first size is 262144.
bool CNDDimensionArray::Remove(int32_t index) {
    if (index < 0 || index >= GetCount())
        return false;
    m_dimensions.erase(m_dimensions.begin() + index);
    return true;
}

void CNDDimensionArray::RemoveAll() {
    while (!m_dimensions.empty()) {
        // The dimension leaves the vector before its check, so when the check raises, the local
        // pointer still frees it and the array holds just the dimensions not yet visited.
        const std::unique_ptr<CNDDimensionSingle> last = std::move(m_dimensions.back());
        m_dimensions.pop_back();
        last->AssertDegreeOfFreedom();
    }
}

int32_t CNDDimensionArray::FindDimension(const CNDDegreeOfFreedom& degreeOfFreedom) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_dimensions[size_t(i)]->GetDegreeOfFreedom() == degreeOfFreedom)
            return i;
    return -1;
}

CNDDimensionSingle* CNDDimensionArray::GetChannelDimension() const {
    const int32_t index = FindDimension(CNDDegreeOfFreedom(NDKind::Channel));
    return index < 0 ? nullptr : m_dimensions[size_t(index)].get();
}

bool CNDDimensionArray::IsDensePacked() const {
    // A stored stride of 0 reads as 1 (SetStride), so only a first stride of 1 is dense.
    if (!m_dimensions.empty() && m_dimensions[0]->GetStride() != 1)
        return false;
    for (size_t i = 1; i < m_dimensions.size(); ++i)
        if (m_dimensions[i]->GetStride() != m_dimensions[i - 1]->GetStride() * m_dimensions[i - 1]->GetSize())
            return false;
    return true;
}

uint64_t CNDDimensionArray::GetDataSpan() const {
    // 64 bits, because the sizes are 32-bit and two of 65536 already multiply to 4294967296. An
    // empty array spans 1.
    uint64_t product = 1;
    uint64_t span = 1;
    for (const auto& dimension : m_dimensions) {
        product *= dimension->GetSize();
        if (product >= dimension->GetStride()) {
            span = product;
        } else {
            span = dimension->GetStride();
            product = 1;
        }
    }
    return span;
}

bool CNDDimensionArray::SetSizeAndStrides(int32_t index, uint32_t size) {
    if (index < 0 || index >= GetCount())
        return false;
    m_dimensions[size_t(index)]->SetSize(size);
    // The stride of the changed dimension itself stays and is the base for the later ones. With
    // sizes 512, 512, 10 and strides 1, 512, 262144, setting size 0 to 256 gives the strides 1,
    // 256, 131072.
    uint32_t running = m_dimensions[size_t(index)]->GetStride();
    for (size_t j = size_t(index) + 1; j < m_dimensions.size(); ++j) {
        running *= m_dimensions[j - 1]->GetSize();
        m_dimensions[j]->SetStride(running);
    }
    return true;
}

bool CNDDimensionArray::ReduceSizes(const CNDGenericCoordinate& factors) {
    if (factors.GetSize() < GetCount())
        return false;
    // All factors are checked before the first size changes, so a refusal leaves the array as it
    // was. Surplus factors are ignored.
    for (int32_t i = 0; i < GetCount(); ++i)
        if (factors[i] <= 0)
            return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const uint32_t factor = uint32_t(factors[i]);
        // Adding factor - 1 rounds the division up: 1025 by 4 is 1028 / 4 = 257. Strides computed
        // from later sizes not yet reduced are overwritten when the loop reaches those sizes.
        SetSizeAndStrides(i, (m_dimensions[size_t(i)]->GetSize() + factor - 1) / factor);
    }
    return true;
}

// A negative count passes the check and gives an empty array, as 0 does.
std::unique_ptr<CNDDimensionArray> CNDDimensionArray::CopyPart(int32_t count, bool dense) const {
    if (count > GetCount())
        return nullptr;
    auto copy = std::make_unique<CNDDimensionArray>();
    for (int32_t i = 0; i < count; ++i)
        copy->Add(*m_dimensions[size_t(i)], dense ? 0 : m_dimensions[size_t(i)]->GetStride());
    return copy;
}

bool CNDDimensionArray::operator==(const CNDDimensionArray& other) const {
    if (GetCount() != other.GetCount())
        return false;
    for (size_t i = 0; i < m_dimensions.size(); ++i)
        if (!(*m_dimensions[i] == *other.m_dimensions[i]))
            return false;
    return true;
}

// Not symmetric: the other array may have more dimensions and larger sizes, but its leading kinds
// must match in order. Strides and ranges play no part.
bool CNDDimensionArray::IsCompatible(const CNDDimensionArray& other) const {
    if (GetCount() > other.GetCount())
        return false;
    for (size_t i = 0; i < m_dimensions.size(); ++i)
        if (!(m_dimensions[i]->GetDegreeOfFreedom() == other.m_dimensions[i]->GetDegreeOfFreedom()) ||
            other.m_dimensions[i]->GetSize() < m_dimensions[i]->GetSize())
            return false;
    return true;
}

std::unique_ptr<CNDDimensionArray> CNDDimensionArray::CreateSingleChannelCopy(int32_t channel) const {
    if (m_dimensions.empty())
        return nullptr;
    auto copy = std::make_unique<CNDDimensionArray>();
    for (const auto& dimension : m_dimensions) {
        CNDDimensionSingle single(*dimension);
        // An array without a channel dimension is copied whole, and the channel number is then not
        // looked at.
        if (single.GetDegreeOfFreedom().GetKind() == NDKind::Channel) {
            // Channels are counted from 0, so the size itself is already outside.
            if (channel < 0 || uint32_t(channel) >= single.GetSize())
                return nullptr;
            single.SetSize(1);
        }
        // Stride 0 closes the gap that the dropped channels leave: sizes 3 (channel), 512, 512
        // with strides 1, 3, 1536 become 1, 512, 512 with strides 1, 1, 512.
        copy->Add(single, 0);
    }
    return copy;
}

std::unique_ptr<CNDDimensionArray> CNDDimensionArray::CreateReselArray() const {
    auto resels = std::make_unique<CNDDimensionArray>();
    for (const auto& dimension : m_dimensions) {
        const CQuantityRange& range = dimension->GetRange();
        // Equal ends mean no physical extent. Other dimensions are copied with their range and
        // stride.
        if (range.GetMinimum().GetValue() != range.GetMaximum().GetValue()) {
            resels->Add(*dimension, dimension->GetStride());
            continue;
        }
        CNDDimensionSingle resel;
        resel.GetDegreeOfFreedom().SetKind(
            CNDDegreeOfFreedom::GetRelatedKind(dimension->GetDegreeOfFreedom().GetKind()));
        resel.SetSize(dimension->GetSize());
        CQuantity origin;
        origin.SetFromUnitText(0, L"Resel");
        CQuantity end;
        // The new range runs from 0 to the size, so one element is one Resel: size 512 gives 0 to
        // 512 and a step of 1.
        end.SetFromUnitText(double(dimension->GetSize()), L"Resel");
        resel.SetRange(CQuantityRange(origin, end));
        resels->Add(resel, dimension->GetStride());
    }
    return resels;
}

bool CNDDimensionArray::SplitRange(const CNDGenericRange& range, std::unique_ptr<CNDGenericRange>& rest,
                                   std::unique_ptr<CNDDimensionArray>& leading) const {
    rest.reset();
    leading.reset();
    // A range whose two ends differ in length reports -1 dimensions, so it is refused here even by
    // an empty array.
    if (GetCount() > range.GetDimensionCount())
        return false;
    int32_t whole = 0;
    // Counting stops at the first dimension whose extent differs from its size. For sizes 512,
    // 512, 10 and the range 0-511, 0-255, 3-3, leading gets dimension 0 and rest keeps 0-255, 3-3.
    // The 64-bit arithmetic keeps extreme ends from overflowing.
    while (whole < GetCount() && int64_t(range.End()[whole]) - range.Begin()[whole] + 1 ==
                                     int64_t(m_dimensions[size_t(whole)]->GetSize()))
        ++whole;
    if (GetCount() > 0 && whole == 0)
        return false;
    leading = CopyPart(whole, false);
    rest = range.CreateTail(whole);
    return leading && rest;
}

bool CNDDimensionArray::Write(CIODataBlockGenerator& generator) const {
    if (!generator.WriteValue(kVersion) || !generator.WriteValue(DWORD(GetCount())))
        return false;
    for (const auto& dimension : m_dimensions)
        if (!generator.WriteValue(dimension->GetDegreeOfFreedom().GetKind()) ||
            !generator.WriteValue(dimension->GetSize()) || !generator.WriteValue(dimension->GetStride()) ||
            !WriteUnitCountedText(generator, FormatQuantityExact(dimension->GetLength())) ||
            !WriteUnitCountedText(generator, FormatQuantityExact(dimension->GetOrigin())))
            return false;
    return true;
}

bool CNDDimensionArray::Read(CIODataBlockGenerator& generator, CString* problem) {
    const auto refuse = [problem](const CString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    DWORD version = 0;
    DWORD count = 0;
    if (!generator.ReadValue(version) || !generator.ReadValue(count))
        return refuse(L"has its dimensions cut short");
    if (version != kVersion)
        return refuse(platform::Format(L"has its dimensions in the unknown version %u", version));
    // Count is compared with the room left, since Read appends to what is already there; a
    // subtraction on the stream's value could wrap.
    if (count > DWORD(kMaxDimensions - GetCount()))
        return refuse(platform::Format(L"declares %u dimensions, more than %d", count, int(kMaxDimensions)));
    for (DWORD i = 0; i < count; ++i) {
        uint32_t kind = 0;
        uint32_t size = 0;
        uint32_t stride = 0;
        CQuantity length;
        CQuantity origin;
        if (!generator.ReadValue(kind) || !generator.ReadValue(size) || !generator.ReadValue(stride) ||
            !ReadUnitCountedQuantity(generator, length) || !ReadUnitCountedQuantity(generator, origin))
            return refuse(platform::Format(L"has dimension %u cut short", i + 1));
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        if (!dimension.GetDegreeOfFreedom().IsValidObject())
            return refuse(platform::Format(L"has dimension %u of the unknown kind 0x%08X", i + 1, kind));
        // The size is printed as signed, so 0xFFFFFFFF appears as -1.
        if (size == 0 || size > kMaxSize)
            return refuse(platform::Format(L"has dimension %u of size %d", i + 1, int32_t(size)));
        dimension.SetSize(size);
        dimension.SetStride(stride);
        // A stored length in another unit than the origin has no end to compute.
        if (!(length.GetUnit() == origin.GetUnit()))
            return refuse(
                platform::Format(L"has dimension %u with length and origin in different units", i + 1));
        dimension.SetOriginAndLength(origin, length);
        // Stride 0 makes Add compute a dense stride in place of the stored one. Dimensions added
        // before a later refusal stay in the array.
        Add(dimension, 0);
    }
    return true;
}
