/*
 * Numbers the blocks of an image with one running index and converts that index to outer
 * coordinates, a caption or a view of the source's samples. A source and a sub-space description
 * are both needed before there is anything to walk; once both are present, Recount sets the count
 * and returns the index to 0. GetRange decodes the index, and the text and view methods build on
 * its result. The source is a borrowed pointer.
 */
#include "imagetools/processing/core/NDILSubSpaceIterator.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/NDILToolIPExtraction.h"

#include <algorithm>
#include <cmath>
#include <limits>

CNDILSubSpaceIterator::~CNDILSubSpaceIterator() {
    Reset();
}

bool CNDILSubSpaceIterator::Reset() {
    m_description.reset();
    m_source = nullptr;
    m_index = 0;
    m_count = 0;
    return true;
}

bool CNDILSubSpaceIterator::Attach(CNDAImage* image) {
    CNDMultiDimImage* source = image ? image->AsMultiDimImage() : nullptr;
    // A failed attach drops the sub-space description too, whereas a successful one keeps it.
    if (!source || !source->GetDescription()) {
        Reset();
        return false;
    }
    m_source = source;
    Recount();
    return true;
}

bool CNDILSubSpaceIterator::SetSubSpaceDescription(const CNDImageDescription* description) {
    // The copy is complete before the old description is released, so the iterator's own
    // description may be passed in.
    m_description = description ? description->Copy(false, kDefaultCopyFlags) : nullptr;
    Recount();
    return m_description != nullptr;
}

bool CNDILSubSpaceIterator::AttachWithDescription(int32_t innerCount) {
    if (!m_source)
        return false;
    m_description = m_source->GetDescription()->CopyPart(innerCount, false, m_copyFlags);
    Recount();
    return m_description != nullptr;
}

bool CNDILSubSpaceIterator::AttachBlockwise() {
    if (!m_source)
        return false;
    return AttachWithDescription(SourceDimensionCount() < 2 ? 1 : 2);
}

bool CNDILSubSpaceIterator::AttachContiguous() {
    if (!m_source)
        return false;
    const CNDImageDescription& whole = *m_source->GetDescription();
    if (whole.IsDensePacked())
        return SetSubSpaceDescription(&whole);
    std::unique_ptr<CNDImageDescription> packed;
    // Each longer packed part replaces the one before, so the longest wins: in a 512 x 512 x 20
    // image with gaps between its planes, the 512 x 512 plane remains. The full dimension count is
    // left out because the whole image was tested above.
    for (int32_t inner = 1; inner < whole.GetDimensionCount(); ++inner)
        if (std::unique_ptr<CNDImageDescription> part = whole.CopyPart(inner, false, m_copyFlags);
            part && part->IsDensePacked())
            packed = std::move(part);
    // The source stays attached here, so a caller can still fall back on AttachWithDescription.
    if (!packed) {
        m_description.reset();
        m_count = 0;
        m_index = 0;
        return false;
    }
    return SetSubSpaceDescription(packed.get());
}

int32_t CNDILSubSpaceIterator::SourceDimensionCount() const {
    return m_source ? m_source->GetDescription()->GetDimensionCount() : 0;
}

int32_t CNDILSubSpaceIterator::GetOuterDimensionCount() const {
    // Clamped because a kept description may have more dimensions than a newly attached source.
    return std::max(0, SourceDimensionCount() - InnerCount());
}

bool CNDILSubSpaceIterator::GetOuterDimension(int32_t outer, CNDDimensionSingle& dimension) const {
    if (outer < 0 || outer >= GetOuterDimensionCount())
        return false;
    // Counts back from the last dimension: with four dimensions, two of them inner, outer 0 is
    // dimension 3 and outer 1 is dimension 2.
    return m_source->GetReselDimension(SourceDimensionCount() - 1 - outer, dimension);
}

void CNDILSubSpaceIterator::Recount() {
    if (!m_source || !m_description)
        return;
    // More sub-spaces than an index can count cannot be walked: the image then offers none.
    int64_t count = 1;
    // Outer sizes 5 and 3 give 15 sub-spaces; without outer dimensions the count stays 1, and a
    // dimension of size 0 makes it 0. Testing after each factor keeps the product in 32-bit range
    // before the next one is applied.
    for (int32_t d = InnerCount(); d < SourceDimensionCount() && count > 0; ++d) {
        count *= m_source->GetDescription()->GetDimension(d)->GetSize();
        if (count > std::numeric_limits<int32_t>::max())
            count = 0;
    }
    m_count = int32_t(count);
    m_index = 0;
}

// A refused index leaves the position as it was, so Next on the last sub-space answers false and
// stays there.
bool CNDILSubSpaceIterator::SetPosition(int32_t index) {
    if (index < 0 || index >= m_count)
        return false;
    m_index = index;
    return true;
}

// Splits the index like a number with mixed bases, the first outer dimension being the lowest
// digit: for outer sizes 5 and 3, index 7 gives 7 % 5 = 2, then 7 / 5 = 1, so (2, 1). The returned
// reference is to a member that the next call refills.
const CNDGenericRange& CNDILSubSpaceIterator::GetRange() {
    m_range.Clear();
    int32_t rest = m_index;
    for (int32_t d = InnerCount(); d < SourceDimensionCount(); ++d) {
        const int32_t size = int32_t(m_source->GetDescription()->GetDimension(d)->GetSize());
        const int32_t coordinate = size > 0 ? rest % size : 0;
        rest = size > 0 ? rest / size : 0;
        m_range.Begin().Add(coordinate);
        m_range.End().Add(coordinate);
    }
    return m_range;
}

std::wstring CNDILSubSpaceIterator::DescribePosition() {
    const CNDGenericCoordinate& outer = GetRange().Begin();
    std::wstring text;
    for (int32_t j = 0; j < outer.GetSize(); ++j) {
        const CNDDimensionSingle* dimension = m_source->GetDescription()->GetDimension(InnerCount() + j);
        if (!text.empty())
            text += L" ; ";
        text += dimension->GetDegreeOfFreedom().GetCode().Str() + L"=" + std::to_wstring(outer[j]);
    }
    return text;
}

std::wstring CNDILSubSpaceIterator::GetPositionText() {
    const CNDGenericCoordinate& position = GetRange().Begin();
    const int32_t outerCount = GetOuterDimensionCount();
    std::wstring text;
    for (int32_t outer = 0; outer < outerCount; ++outer) {
        CNDDimensionSingle dimension;
        // Skipping dimensions of one element also keeps the divisor size - 1.0 below from becoming
        // 0.
        if (!GetOuterDimension(outer, dimension) || dimension.GetSize() <= 1)
            continue;
        // The position is in dimension order while this loop starts at the outermost, hence the
        // mirrored index: with two outer dimensions, outer 0 reads position[1].
        const int32_t coordinate = position[outerCount - 1 - outer];
        std::wstring entry;
        const CNDDegreeOfFreedom& kind = dimension.GetDegreeOfFreedom();
        if (kind.HasRelatedKind()) {
            const CQuantityRange& range = dimension.GetRange();
            const double size = double(dimension.GetSize());
            const int32_t width =
                range.Interpolate(1.0).GetDecade() - range.Interpolate(1.0 / size).GetDecade();
            // The prefix of the range's far end: a range round 0 has a middle of no magnitude, and every
            // section of the stack keeps one unit.
            const CQuantity first = range.Interpolate(0.0), last = range.Interpolate(1.0);
            const int32_t decade =
                (std::fabs(first.GetValue()) > std::fabs(last.GetValue()) ? first : last).GetDecade();
            // The first element maps to the start of the range and the last to its end: coordinate
            // 5 of 11 elements lies at 5 / 10 = 0.5.
            entry = kind.GetCode().Str() + L"=" +
                    range.Interpolate(coordinate / (size - 1.0))
                        .Format(CQuantity::kModeAuto, decade, width, 3)
                        .Str();
        } else {
            entry = std::to_wstring(coordinate);
        }
        text += (text.empty() ? L"" : L" ; ") + entry;
    }
    return text;
}

// Attach keeps the description when the source changes, so its fit has to be tested again before
// each view is made.
bool CNDILSubSpaceIterator::HasViewableSubSpace() const {
    return m_index >= 0 && m_index < m_count && m_source && m_description &&
           m_description->GetDimensionArray()->IsCompatible(*m_source->GetDescription()->GetDimensionArray());
}

std::unique_ptr<CNDMultiDimImage> CNDILSubSpaceIterator::CreateSubImage() {
    if (!HasViewableSubSpace())
        return nullptr;
    auto image = std::make_unique<CNDMultiDimImage>();
    if (!image->SetDescription(*m_description))
        return nullptr;
    CNDILToolIPExtraction extraction;
    extraction.SetSourceImage(m_source);
    extraction.SetTargetImage(image.get());
    extraction.SetSourceDescription(m_description.get());
    extraction.SetTargetDescription(m_description.get());
    extraction.SetSourceRange(&GetRange());
    extraction.Execute();
    // Whether the extraction succeeded is read from the image itself: without data it is dropped.
    return image->HasData() ? std::move(image) : nullptr;
}

void CNDILSubSpaceIterator::ReleaseSubImage(std::unique_ptr<CNDMultiDimImage> image) {
    // The wait must come before the deletion, which happens when the parameter goes out of scope.
    if (image)
        image->SyncAccess(0);
}

std::unique_ptr<CNDMultiDimImage> CNDILSubSpaceIterator::CreateSubImageReference() {
    // Only a sub-space of the source: any other index would share memory beyond the image.
    if (!HasViewableSubSpace())
        return nullptr;
    const CNDImageDescription& whole = *m_source->GetDescription();
    const CNDGenericCoordinate& position = GetRange().Begin();
    uint64_t offset = 0;
    for (int32_t outer = 0; outer < position.GetSize(); ++outer)
        offset += uint64_t(position[outer]) * whole.GetDimension(InnerCount() + outer)->GetStride();
    // From samples to bytes: coordinates (2, 1) with strides 262144 and 1310720 and 2 bytes per
    // sample give (524288 + 1310720) * 2 = 3670016.
    offset *= uint64_t(whole.GetBytesPerSample());
    auto image = std::make_unique<CNDMultiDimImage>();
    // The limit is tested on the 64-bit offset, before it is narrowed to ULONG.
    if (offset > CNDMultiDimImage::kMaxStoredBytes || !image->SetDescription(*m_description) ||
        !image->AttachAsSubImage(m_source, ULONG(offset)))
        return nullptr;
    return image;
}

void CNDILSubSpaceIterator::ReleaseSubImageReference(std::unique_ptr<CNDMultiDimImage> image) {
    // The view is already deleted by the time the source is waited for.
    ReleaseSubImage(std::move(image));
    if (m_source)
        m_source->SyncAccess(0);
}
