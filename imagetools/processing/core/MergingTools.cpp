/*
 * Merges two or more images into one by keeping the larest sample at each place, every image moved
 * by its own pixel shifts. SetPixelShifts first makes all shifts non-negative, which the size and
 * offset arithmetic further on depends on. Run then checks the sources, has
 * CreateTargetDescription lay out a target large enough for all of them, clears it and pastes one
 * source after another through moving windows. Strides and shift offsets count samples, while the
 * windows count bytes. The merged image reaches the target collection only when every source has
 * been pasted.
 */
#include "imagetools/processing/core/MergingTools.h"

#include "foundation/SystemUtilities.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/VeskReleasing.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

using Shifts = std::map<CNDDegreeOfFreedom, int32_t>;

CNDMultiDimImage* SourceImage(const CNDImageCollection& source, int32_t index) {
    // Null for a member that is not a multi-dimensional image, such as a nested collection, so
    // callers test the result.
    return dynamic_cast<CNDMultiDimImage*>(source.GetAt(index));
}

int32_t IndexOf(const CNDImageDescription& description, uint32_t kind) {
    // Dimensions are matched by kind and not by position, since sources and target may order them
    // differently.
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
        if (description.GetDimension(d)->GetDegreeOfFreedom().GetKind() == kind)
            return d;
    return -1;
}

template <class Sample> Sample Load(const BYTE* at) {
    Sample value;
    // Copied byte by byte because a mapped row need not be aligned for the sample type.
    std::memcpy(&value, at, sizeof(Sample));
    return value;
}

// The bytes from the first sample to the last: all a view into a larger image may reach.
uint64_t SpannedBytes(const CNDImageDescription& description) {
    // Index of the last sample. 100 columns at stride 1 and 50 rows at stride 104 with 2-byte
    // samples span (99 + 49 * 104 + 1) * 2 = 10392 bytes; the padding after the last row is not
    // counted.
    uint64_t last = 0;
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d) {
        const CNDDimensionSingle& dimension = *description.GetDimension(d);
        if (dimension.GetSize() == 0)
            return 0;
        last += uint64_t(dimension.GetSize() - 1) * dimension.GetStride();
    }
    return (last + 1) * uint64_t(description.GetBytesPerSample());
}

// A window onto part of an image's memory that moves along as the walk leaves it, so that no more than
// the budget is mapped at a time (unless a single row needs more).
class CMovingWindow {
public:
    CMovingWindow(const CNDMultiDimImage& image, KetraVessamo::EVeskMemoryFlushMode mode, uint64_t budget)
        : m_image(image), m_mode(mode), m_budget(budget), m_total(SpannedBytes(*image.GetDescription())) {}

    // The bytes from offset on, size of them mapped; null when they lie outside the image or cannot
    // be mapped.
    BYTE* At(uint64_t offset, uint64_t size) {
        // The view is kept while the whole request lies in it: with 1000 bytes mapped from 5000,
        // 100 bytes at 5900 are served and 100 at 5950 move the window. A move ends the old
        // mapping, so a pointer from an earlier call must not be used after the next one.
        if (!m_access || offset < m_offset || offset + size > m_offset + m_access->GetSize()) {
            // The view that is left is given back (and written) before the next is mapped.
            m_access.reset();
            const uint64_t window = CNDILToolCPMultiMerging::ClampWindow(offset, size, m_total, m_budget);
            // ClampWindow may return more than is left when the request itself runs past the end,
            // which is caught here. The second test keeps the casts to ULONG below from cutting
            // off high bits.
            if (offset + window > m_total || offset + window > std::numeric_limits<ULONG>::max())
                return nullptr;
            m_access.reset(m_image.GetMemoryRangeAccess(ULONG(offset), ULONG(window), m_mode));
            if (!m_access || m_access->GetSize() < size) {
                m_access.reset();
                return nullptr;
            }
            // Set only once the mapping stands; without one the offset is not looked at.
            m_offset = offset;
        }
        return m_access->GetMemoryPtr() + (offset - m_offset);
    }
    uint64_t GetTotal() const { return m_total; }

private:
    // Held by reference, so the image must outlive its window.
    const CNDMultiDimImage& m_image;
    const KetraVessamo::EVeskMemoryFlushMode m_mode;
    const uint64_t m_budget;
    const uint64_t m_total;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_access;
    uint64_t m_offset = 0;
};

bool ClearWindow(CMovingWindow& image, uint64_t budget) {
    // PasteMax compares with what the target already holds, so it has to start from 0, the
    // smallest sample; places no source covers stay 0. The budget is also the step and must not be
    // 0. A total of 2500 with a budget of 1000 is cleared in pieces of 1000, 1000 and 500.
    for (uint64_t offset = 0; offset < image.GetTotal(); offset += budget) {
        const uint64_t size = std::min(budget, image.GetTotal() - offset);
        BYTE* at = image.At(offset, size);
        if (!at)
            return false;
        std::memset(at, 0, size_t(size));
    }
    return true;
}

// Samples that lie next to each other: a step the compiler knows, so that a row of them is compared
// several samples at a time.
constexpr std::integral_constant<uint64_t, 1> kAdjacent;

// Keeps the larger of each of the row's samples and the target's sample at its place, the steps
// counting samples. Every target sample is written, without a branch on its value.
template <class Sample, class SourceStep, class TargetStep>
void KeepLarger(const BYTE* row, SourceStep sourceStep, BYTE* into, TargetStep targetStep, uint64_t width) {
    for (uint64_t x = 0; x < width; ++x) {
        BYTE* sample = into + x * targetStep * sizeof(Sample);
        const Sample larger =
            std::max(Load<Sample>(row + x * sourceStep * sizeof(Sample)), Load<Sample>(sample));
        std::memcpy(sample, &larger, sizeof(Sample));
    }
}

// Walks the source row by row and keeps the larger of each sample and the target's sample at the
// source's place in the target. The target offset counts samples.
template <class Sample>
bool PasteMax(const CNDImageDescription& source, CMovingWindow& from, const CNDImageDescription& target,
              CMovingWindow& to, uint64_t targetOffset) {
    const int32_t count = source.GetDimensionCount();
    std::vector<uint64_t> targetStrides(size_t(count), 0);
    for (int32_t d = 0; d < count; ++d) {
        // Finds, for each source dimension, how far one step along it moves in the target, whose
        // strides and order may differ. A kind the target lacks ends the paste.
        const int32_t t = IndexOf(target, source.GetDimension(d)->GetDegreeOfFreedom().GetKind());
        if (t < 0)
            return false;
        targetStrides[size_t(d)] = target.GetDimension(t)->GetStride();
    }
    const uint64_t width = source.GetDimension(0)->GetSize();
    const uint64_t sourceStep = source.GetDimension(0)->GetStride();
    const uint64_t targetStep = targetStrides[0];
    // Without this test the width less 1 in rowBytes would wrap.
    if (width == 0)
        return false;
    // From the first sample of a row to the end of its last: a width of 100 at step 3 with 2-byte
    // samples takes (99 * 3 + 1) * 2 = 596 bytes.
    const auto rowBytes = [width](uint64_t step) { return ((width - 1) * step + 1) * sizeof(Sample); };
    std::vector<uint32_t> at(size_t(count), 0);
    for (;;) {
        uint64_t sourceIndex = 0;
        uint64_t targetIndex = targetOffset;
        // Dimension 0 is left out because KeepLarger walks it.
        for (int32_t d = 1; d < count; ++d) {
            sourceIndex += uint64_t(at[size_t(d)]) * source.GetDimension(d)->GetStride();
            targetIndex += uint64_t(at[size_t(d)]) * targetStrides[size_t(d)];
        }
        // Each window is asked once per row, so a move happens only between rows. The two pointers
        // come from different windows, and fetching the second leaves the first usable.
        const BYTE* row = from.At(sourceIndex * sizeof(Sample), rowBytes(sourceStep));
        BYTE* into = to.At(targetIndex * sizeof(Sample), rowBytes(targetStep));
        if (!row || !into)
            return false;
        // Both branches give the same result; this one only hands over steps known at compile
        // time.
        if (sourceStep == 1 && targetStep == 1)
            KeepLarger<Sample>(row, kAdjacent, into, kAdjacent, width);
        else
            KeepLarger<Sample>(row, sourceStep, into, targetStep, width);
        // Counts the outer coordinates up like an odometer: with 3 rows and 2 planes, row 2 of
        // plane 0 is followed by row 0 of plane 1. When the last dimension rolls over too, all
        // rows are done.
        int32_t d = 1;
        for (; d < count; ++d) {
            if (++at[size_t(d)] < source.GetDimension(d)->GetSize())
                break;
            at[size_t(d)] = 0;
        }
        if (d >= count)
            return true;
    }
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPMultiMerging, CNDILToolCP)

bool CNDILToolCPMultiMerging::CheckParameters() {
    const CNDImageCollection* source = GetSource();
    // There must be one shift map for each source, an empty one for an image that stays in place,
    // because Run looks them up by the source's index.
    if (!source || source->GetCount() < 2 || int32_t(m_parameters.shiftMaps.size()) != source->GetCount())
        return false;
    const CNDMultiDimImage* first = SourceImage(*source, 0);
    if (!first || !first->GetDescription())
        return false;
    const CNDImageDescription& reference = *first->GetDescription();
    // Sample kind and depth must agree since samples are compared directly. Sizes are not
    // compared: the target grows to hold the largest.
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

void CNDILToolCPMultiMerging::SetParameters(const SMultiMergingParameters& parameters) {
    m_parameters.transformMap = parameters.transformMap;
    // Goes through SetPixelShifts so that the shifts are made non-negative here as well.
    SetPixelShifts(parameters.shiftMaps);
}

void CNDILToolCPMultiMerging::SetPixelShifts(const std::vector<ShiftMap>& shiftMaps) {
    m_parameters.shiftMaps = shiftMaps;
    // Holds the most negative shift of each degree of freedom, and nothing for those without a
    // negative one.
    Shifts lowest;
    for (const Shifts& image : m_parameters.shiftMaps)
        for (const auto& [degreeOfFreedom, shift] : image)
            if (shift < 0)
                lowest[degreeOfFreedom] = std::min(lowest[degreeOfFreedom], shift);
    // Moves all images together so that the lowest shift becomes 0 and their relative places stay:
    // x shifts of -5 and 3 become 0 and 8. An image without an entry for x counts as 0 and gets 5,
    // otherwise it would stay behind the others.
    for (Shifts& image : m_parameters.shiftMaps)
        for (const auto& [degreeOfFreedom, low] : lowest)
            image[degreeOfFreedom] -= low;
}

namespace {

// Grows the target's dimension of the kind to count elements, appending a copy of the pattern when the
// target has none.
void Reach(CNDImageDescription& target, const CNDDimensionSingle& pattern, uint32_t count) {
    const int32_t index = IndexOf(target, pattern.GetDegreeOfFreedom().GetKind());
    if (index < 0) {
        CNDDimensionSingle added = pattern;
        added.SetSize(count);
        target.AddDimension(added, 0);
    } else if (count > target.GetDimension(index)->GetSize()) {
        // A dimension is only ever enlarged, so after all sources its size is the largest that any
        // of them asked for.
        target.GetDimensionArray()->SetSizeAndStrides(index, count);
    }
}

// Grey samples of fewer than 8 bits take one byte too, as the run copies them.
int32_t BytesPerSample(int32_t kind, int32_t bits) {
    // Returns 0 for kinds and depths without a known width; 12-bit grey takes 2 bytes.
    if (kind == NDSampleKind::Single)
        return bits <= 8 ? 1 : bits <= 16 ? 2 : 0;
    return kind == NDSampleKind::Rgb ? 3 : kind == NDSampleKind::Rgba ? 4 : 0;
}

// A table per channel: the first source's where it has one, else the catalogue's in turn (the
// attachment's defaults when the catalogue holds none).
std::unique_ptr<CNDLUTAttachment> ChannelLUTs(const CNDImageDescription& first, uint32_t channels) {
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    const CNDLUTAttachment* own = first.GetLUTAttachment();
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    CNDLUTAttachment defaults;
    defaults.SetDefault();
    // The catalogue is entered by the channel's own number, not from its start: with two source
    // tables and a catalogue of five, channel 2 takes entry 2 and channel 5 entry 0.
    for (uint32_t c = 0; c < channels; ++c) {
        if (own && int64_t(c) < own->GetSize())
            luts->Add(own->ElementAt(int32_t(c)));
        else if (catalogue && catalogue->GetLUTCount() > 0)
            luts->Add(catalogue->GetLUTDescription(int32_t(c % uint32_t(catalogue->GetLUTCount()))));
        else
            luts->Add(defaults.ElementAt(int32_t(c % uint32_t(defaults.GetSize()))));
    }
    return luts;
}

} // namespace

std::unique_ptr<CNDImageDescription> CNDILToolCPMultiMerging::CreateTargetDescription() const {
    const CNDImageCollection* source = GetSource();
    const CNDMultiDimImage* first = source ? SourceImage(*source, 0) : nullptr;
    if (!first || !first->GetDescription())
        return nullptr;
    auto target = std::make_unique<CNDImageDescription>();
    const CNDImageDescription& reference = *first->GetDescription();
    const int32_t kind = reference.GetSampleDescription().GetKind();
    target->GetSampleDescription().SetKind(kind);
    target->SetBitsPerSample(reference.GetBitsPerSample());
    // A width of 0 leaves the description's own value in place.
    if (const int32_t bytes = BytesPerSample(kind, reference.GetBitsPerSample()))
        target->SetBytesPerSample(bytes);
    for (int32_t i = 0; i < source->GetCount(); ++i) {
        const CNDMultiDimImage* image = SourceImage(*source, i);
        if (!image || !image->GetDescription())
            continue;
        // Stands in for a missing shift map, since this method does not itself check that there is
        // one per source.
        static const Shifts kNone;
        const Shifts& shifts =
            size_t(i) < m_parameters.shiftMaps.size() ? m_parameters.shiftMaps[size_t(i)] : kNone;
        const CNDImageDescription& layout = *image->GetDescription();
        for (int32_t d = 0; d < layout.GetDimensionCount(); ++d) {
            const CNDDimensionSingle& dimension = *layout.GetDimension(d);
            const auto shift = shifts.find(dimension.GetDegreeOfFreedom());
            // A source of 512 columns shifted by 8 needs 520. The cast relies on the shift not
            // being negative.
            Reach(*target, dimension,
                  dimension.GetSize() + uint32_t(shift == shifts.end() ? 0 : shift->second));
        }
        // Covers shifts along dimensions the source does not have: it counts as one element there,
        // so a channel shift of 1 calls for 2 channels. Where the source has the dimension, the
        // size asked for above is already enough.
        for (const auto& [degreeOfFreedom, shift] : shifts) {
            CNDDimensionSingle stacked;
            stacked.SetDegreeOfFreedom(degreeOfFreedom);
            Reach(*target, stacked, uint32_t(shift) + 1);
        }
    }
    // Done after the last source, when the number of channels is final.
    if (const CNDDimensionSingle* channels = target->FindChannelDimension())
        target->SetLUTAttachment(ChannelLUTs(reference, channels->GetSize()));
    // A range for a dimension the target does not have is passed over.
    for (const auto& [degreeOfFreedom, transform] : m_parameters.transformMap)
        if (const int32_t d = IndexOf(*target, degreeOfFreedom.GetKind()); d >= 0)
            target->GetDimension(d)->SetRange(CQuantityRange(transform.GetMinimum(), transform.GetMaximum()));
    target->GetTimeInfo()->SetDimensionArray(target->GetDimensionArray());
    return target;
}

uint64_t CNDILToolCPMultiMerging::ClampWindow(uint64_t offset, uint64_t needed, uint64_t total,
                                              uint64_t budget) {
    // With a total of 1000 and a budget of 300, 50 bytes at offset 100 get a window of 300, and at
    // offset 800 one of 200, the rest of the image. A request of 400 gets 400, as a row cannot be
    // mapped in parts.
    if (needed >= budget)
        return needed;
    if (offset + budget <= total)
        return budget;
    // The inner minimum keeps the difference from wrapping for an offset past the end.
    return std::max(total - std::min(offset, total), needed);
}

bool CNDILToolCPMultiMerging::ComputeShiftOffset(const ShiftMap& shifts, const CNDImageDescription& target,
                                                 uint64_t& offset) {
    offset = 0;
    for (const auto& [degreeOfFreedom, shift] : shifts) {
        const int32_t d = IndexOf(target, degreeOfFreedom.GetKind());
        if (d < 0)
            return false;
        // One offset moves the whole image: shifts of 8 columns and 3 rows in a target with
        // strides 1 and 520 give 8 + 3 * 520 = 1568 samples. The target was enlarged by the same
        // shifts, so a moved row does not run into the next.
        offset += uint64_t(shift) * target.GetDimension(d)->GetStride();
    }
    return true;
}

bool CNDILToolCPMultiMerging::Run(int32_t /*targetMode*/) {
    if (!CheckParameters())
        return false;
    const std::unique_ptr<CNDImageDescription> description = CreateTargetDescription();
    if (!description)
        return false;
    // Rounded up to whole bytes, so 12 bits take 2. Depths above 16 bits are refused because
    // pasting knows only 8-bit and 16-bit samples.
    const int32_t bytes = (description->GetBitsPerSample() + 7) / 8;
    if (bytes != 1 && bytes != 2)
        return false;
    // A third of the free memory, mapped a window at a time, so that images larger than the memory
    // still merge.
    const double third =
        std::min(GetAvailablePhysicalMemory() / 3, double(std::numeric_limits<uint32_t>::max()));
    // The limit applied to the third keeps it within 32 bits, as converting a larger double would
    // be undefined.
    m_memoryBudget = std::min(uint32_t(third), m_memoryBudgetLimit);
    // The budget must hold at least one full target row, which also keeps the step of ClearWindow
    // above 0.
    if (uint64_t(m_memoryBudget) < uint64_t(description->GetDimension(0)->GetSize()) * uint64_t(bytes))
        return false;
    auto merged = std::make_unique<CNDMultiDimImage>();
    merged->SetDescription(*description);
    if (!merged->CreateData())
        return false;
    const CNDImageDescription& target = *merged->GetDescription();
    {
        // The enclosing block ends this window, giving back its last view, before the image is
        // handed over. Source and target windows each have the full budget, so together they aim
        // at no more than two thirds of the free memory.
        CMovingWindow to(*merged, KetraVessamo::VeskFlushSync, m_memoryBudget);
        if (!ClearWindow(to, m_memoryBudget))
            return false;
        const CNDImageCollection& source = *GetSource();
        for (int32_t i = 0; i < source.GetCount(); ++i) {
            const CNDMultiDimImage* image = SourceImage(source, i);
            // An abort is noticed between images, not within one. Leaving here destroys the merged
            // image, and the target collection stays as it was.
            if (IsAborted() || !image || image->GetDescription()->GetDimensionCount() < 2)
                return false;
            uint64_t offset = 0;
            if (!ComputeShiftOffset(m_parameters.shiftMaps[size_t(i)], target, offset))
                return false;
            CMovingWindow from(*image, KetraVessamo::VeskFlushNone, m_memoryBudget);
            const CNDImageDescription& layout = *image->GetDescription();
            const bool pasted = bytes == 1 ? PasteMax<uint8_t>(layout, from, target, to, offset)
                                           : PasteMax<uint16_t>(layout, from, target, to, offset);
            if (!pasted)
                return false;
        }
    }
    // From here on the collection holds the image, which is why it is released only after every
    // step that can fail.
    GetTarget()->Add(merged.release());
    return true;
}
