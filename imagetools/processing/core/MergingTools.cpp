#include "imagetools/processing/core/MergingTools.h"

#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/VeskReleasing.h"

#include <algorithm>
#include <cstring>

namespace {

using Offsets = std::map<uint32_t, int32_t>;

CNDMultiDimImage* SourceImage(const CNDImageCollection& source, int32_t index) {
    return dynamic_cast<CNDMultiDimImage*>(source.GetAt(index));
}

// Every offset made non-negative, kind by kind, by the smallest offset of that kind.
std::vector<Offsets> NonNegative(std::vector<Offsets> offsets) {
    Offsets lowest;
    for (const Offsets& image : offsets)
        for (const auto& [kind, offset] : image)
            lowest[kind] = std::min(lowest[kind], offset);
    for (Offsets& image : offsets)
        for (const auto& [kind, low] : lowest)
            if (low < 0)
                image[kind] -= low;
    return offsets;
}

int32_t OffsetAlong(const Offsets& offsets, uint32_t kind) {
    const auto found = offsets.find(kind);
    return found == offsets.end() ? 0 : found->second;
}

int32_t IndexOf(const CNDImageDescription& description, uint32_t kind) {
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
        if (description.GetDimension(d)->GetDegreeOfFreedom().GetKind() == kind)
            return d;
    return -1;
}

template <class Sample> Sample Load(const BYTE* at) {
    Sample value;
    std::memcpy(&value, at, sizeof(Sample));
    return value;
}

// Walks every sample of the source and keeps the larger of it and the target's sample at the
// source's place in the target.
template <class Sample>
bool PasteMax(const CNDImageDescription& source, const BYTE* from, uint64_t fromSize,
              const CNDImageDescription& target, BYTE* to, uint64_t toSize, uint64_t targetOffset) {
    const int32_t count = source.GetDimensionCount();
    std::vector<uint64_t> targetStrides(size_t(count), 0);
    for (int32_t d = 0; d < count; ++d) {
        const int32_t t = IndexOf(target, source.GetDimension(d)->GetDegreeOfFreedom().GetKind());
        if (t < 0)
            return false;
        targetStrides[size_t(d)] = target.GetDimension(t)->GetStride();
    }
    std::vector<uint32_t> at(size_t(count), 0);
    for (;;) {
        uint64_t sourceIndex = 0;
        uint64_t targetIndex = targetOffset;
        for (int32_t d = 0; d < count; ++d) {
            sourceIndex += uint64_t(at[size_t(d)]) * source.GetDimension(d)->GetStride();
            targetIndex += uint64_t(at[size_t(d)]) * targetStrides[size_t(d)];
        }
        if ((sourceIndex + 1) * sizeof(Sample) > fromSize || (targetIndex + 1) * sizeof(Sample) > toSize)
            return false;
        const Sample value = Load<Sample>(from + sourceIndex * sizeof(Sample));
        if (value > Load<Sample>(to + targetIndex * sizeof(Sample)))
            std::memcpy(to + targetIndex * sizeof(Sample), &value, sizeof(Sample));
        int32_t d = 0;
        for (; d < count; ++d) {
            if (++at[size_t(d)] < source.GetDimension(d)->GetSize())
                break;
            at[size_t(d)] = 0;
        }
        if (d == count)
            return true;
    }
}

} // namespace

bool CNDILToolCPMultiMerging::CheckParameters() {
    const CNDImageCollection* source = GetSource();
    if (!source || source->GetCount() < 2 || int32_t(m_description.offsets.size()) != source->GetCount())
        return false;
    const CNDMultiDimImage* first = SourceImage(*source, 0);
    if (!first || !first->GetDescription())
        return false;
    const CNDImageDescription& reference = *first->GetDescription();
    for (int32_t i = 1; i < source->GetCount(); ++i) {
        const CNDMultiDimImage* image = SourceImage(*source, i);
        if (!image || !image->GetDescription() ||
            image->GetDescription()->GetSampleDescription().GetKind() !=
                reference.GetSampleDescription().GetKind() ||
            image->GetDescription()->GetBitsPerSample() != reference.GetBitsPerSample())
            return false;
    }
    return true;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPMultiMerging::CreateTargetDescription() const {
    const CNDImageCollection* source = GetSource();
    const CNDMultiDimImage* first = source ? SourceImage(*source, 0) : nullptr;
    if (!first || !first->GetDescription())
        return nullptr;
    const std::vector<Offsets> offsets = NonNegative(m_description.offsets);
    std::unique_ptr<CNDImageDescription> target = first->GetDescription()->Copy(true, 0);
    CNDDimensionArray& dimensions = *target->GetDimensionArray();
    for (int32_t d = 0; d < target->GetDimensionCount(); ++d) {
        const uint32_t kind = target->GetDimension(d)->GetDegreeOfFreedom().GetKind();
        uint32_t reach = 0;
        for (int32_t i = 0; i < source->GetCount(); ++i) {
            const CNDMultiDimImage* image = SourceImage(*source, i);
            const int32_t index =
                image && image->GetDescription() ? IndexOf(*image->GetDescription(), kind) : -1;
            if (index < 0 || size_t(i) >= offsets.size())
                return nullptr;
            reach = std::max(reach, uint32_t(OffsetAlong(offsets[size_t(i)], kind)) +
                                        image->GetDescription()->GetDimension(index)->GetSize());
        }
        dimensions.SetSizeAndStrides(d, reach);
        if (const auto range = m_description.ranges.find(kind); range != m_description.ranges.end())
            target->GetDimension(d)->SetRange(range->second.GetRange());
    }
    if (CNDTimeInfo* times = target->GetTimeInfo())
        times->SetDimensionArray(target->GetDimensionArray());
    return target;
}

bool CNDILToolCPMultiMerging::Run(int32_t /*targetMode*/) {
    if (!CheckParameters())
        return false;
    const std::unique_ptr<CNDImageDescription> description = CreateTargetDescription();
    if (!description)
        return false;
    const int32_t bytes = (description->GetBitsPerSample() + 7) / 8;
    if (bytes != 1 && bytes != 2)
        return false;
    auto merged = std::make_unique<CNDMultiDimImage>();
    merged->SetDescription(*description);
    if (!merged->CreateData())
        return false;
    const CNDImageDescription& target = *merged->GetDescription();
    {
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> to(
            merged->GetDataPointer(KetraVessamo::VeskFlushSync));
        if (!to)
            return false;
        std::memset(to->GetMemoryPtr(), 0, to->GetSize());
        const std::vector<Offsets> offsets = NonNegative(m_description.offsets);
        const CNDImageCollection& source = *GetSource();
        for (int32_t i = 0; i < source.GetCount(); ++i) {
            const CNDMultiDimImage* image = SourceImage(source, i);
            if (IsAborted() || !image || image->GetDescription()->GetDimensionCount() < 2)
                return false;
            uint64_t offset = 0;
            for (const auto& [kind, shift] : offsets[size_t(i)]) {
                const int32_t d = IndexOf(target, kind);
                if (d < 0)
                    return false;
                offset += uint64_t(shift) * target.GetDimension(d)->GetStride();
            }
            const VeskHeld<KetraVessamo::CVeskMemoryAccess> from(
                image->GetDataPointer(KetraVessamo::VeskFlushNone));
            if (!from)
                return false;
            const CNDImageDescription& layout = *image->GetDescription();
            const bool pasted = bytes == 1
                                    ? PasteMax<uint8_t>(layout, from->GetMemoryPtr(), from->GetSize(), target,
                                                        to->GetMemoryPtr(), to->GetSize(), offset)
                                    : PasteMax<uint16_t>(layout, from->GetMemoryPtr(), from->GetSize(),
                                                         target, to->GetMemoryPtr(), to->GetSize(), offset);
            if (!pasted)
                return false;
        }
    }
    GetTarget()->Add(merged.release());
    return true;
}
