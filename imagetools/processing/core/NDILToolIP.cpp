/*
 * Walks the positions of a source and target in step and hands each block to the virtual
 * ProcessBlock. ProcessRegion decides what a record needs next: iterating a range that spans
 * positions, splitting the outermost dimension off the descriptions, or processing it as a block;
 * the first two re-enter ProcessRegion with a smaller record. Records travel by value, but their
 * inner ranges and descriptions belong to the stack frame that built them, so a tool must not keep
 * those pointers after ProcessBlock returns. The static helpers turn a record into sample offsets,
 * counts and bounds-checked addresses.
 */
#include "imagetools/processing/core/NDILToolIP.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDMultiDimImage.h"
#include "store/base/VeskException.h"

#include <algorithm>
#include <memory>

namespace {

// Null and empty ranges are treated alike; a true answer is what permits reading coordinate 0.
bool HasCoordinates(const CNDGenericRange* range) {
    return range && range->GetDimensionCount() != 0;
}

void Complete(CIToolCtrl_Progress* progress) {
    if (progress)
        progress->Complete();
}

} // namespace

bool CNDILToolIP::Keep(CNDAImage* image, bool write, CNDMultiDimImage*& field,
                       VeskHeld<KetraVessamo::CVeskMemoryLock>& lock) {
    field = image ? image->AsMultiDimImage() : nullptr;
    if (!field)
        return false;
    // The argument is evaluated before reset runs, so the new lock is taken while the previous one
    // is still held.
    lock.reset(field->LockMemory(write));
    return true;
}

bool CNDILToolIP::SetSourceImage(CNDAImage* image) {
    return Keep(image, false, m_settings.source, m_sourceLock);
}

bool CNDILToolIP::SetSecondSourceImage(CNDAImage* image) {
    return Keep(image, false, m_settings.secondSource, m_secondSourceLock);
}

bool CNDILToolIP::SetTargetImage(CNDAImage* image) {
    // Forgotten even when the same image is set again, so the next run without a source range
    // writes name and comment anew.
    m_namedTarget = nullptr;
    return Keep(image, true, m_settings.target, m_targetLock);
}

// Only the pointer is stored, here and in the three setters below; the caller keeps the object
// alive until Execute has returned.
bool CNDILToolIP::SetSourceDescription(const CNDImageDescription* description) {
    m_settings.sourceDescription = description;
    return true;
}

bool CNDILToolIP::SetTargetDescription(const CNDImageDescription* description) {
    m_settings.targetDescription = description;
    return true;
}

bool CNDILToolIP::SetSourceRange(const CNDGenericRange* range) {
    m_settings.sourceRange = range;
    return true;
}

bool CNDILToolIP::SetTargetRange(const CNDGenericRange* range) {
    m_settings.targetRange = range;
    return true;
}

void CNDILToolIP::Execute() {
    // A missing second source, target description or range does not stop the run; the walk
    // receives it as null.
    if (!m_settings.source || !m_settings.sourceDescription || !m_settings.target)
        return;
    if (!m_settings.sourceRange)
        NameTargetAfterSource();
    WalkWithViewsHeld(m_settings);
}

// The pointer alone is not enough to skip the renaming: the target's present name and comment must
// also equal the source's, so a source with another name, or a target renamed between two runs, is
// written again.
void CNDILToolIP::NameTargetAfterSource() {
    CNDMultiDimImage& target = *m_settings.target;
    const CString name = m_settings.source->GetName();
    const CString comment = m_settings.source->GetComment();
    // A tool run once per channel into one target renames the stored element once.
    const bool named = m_namedTarget == &target && target.GetName() == name && target.GetComment() == comment;
    if (!named)
        target.SetNameAndComment(name, comment);
    m_namedTarget = &target;
}

void CNDILToolIA::Execute() {
    if (!GetSourceImage() || !GetSourceDescription())
        return;
    // Target, second source and progress stay null in this record even if they were set on the
    // tool, so a ProcessBlock reached from here must not dereference them.
    SNDILToolIPBlockArgs block;
    block.source = GetSourceImage();
    block.sourceDescription = GetSourceDescription();
    block.sourceRange = GetSourceRange();
    WalkWithViewsHeld(block);
}

void CNDILToolIP::WalkWithViewsHeld(const SNDILToolIPBlockArgs& block) {
    // The held views only save work: an image whose memory cannot be mapped now is left to its blocks.
    auto hold = [](const CNDMultiDimImage* image, KetraVessamo::EVeskMemoryFlushMode mode) {
        try {
            return image ? MapImage(*image, mode) : VeskHeld<KetraVessamo::CVeskMemoryAccess>();
        } catch (const KetraVessamo::CVeskException&) {
            return VeskHeld<KetraVessamo::CVeskMemoryAccess>();
        }
    };
    // These three locals are not read again; their lifetime keeps the views mapped until
    // ProcessRegion has returned or thrown.
    const auto source = hold(block.source, KetraVessamo::VeskFlushNone);
    const auto secondSource = hold(block.secondSource, KetraVessamo::VeskFlushNone);
    const auto target = hold(block.target, KetraVessamo::VeskFlushNone);
    ProcessRegion(block);
}

void CNDILToolIP::ProcessBlock(const SNDILToolIPBlockArgs&) {}

int32_t CNDILToolIP::GetBlockDimensionCount(const SNDILToolIPBlockArgs&) {
    return 1;
}

void CNDILToolIP::ProcessRegion(SNDILToolIPBlockArgs block) {
    // The range is tested first because a split puts a new coordinate in front, and the iteration
    // walks only coordinate 0. A 100 x 50 x 3 source with one-dimensional blocks and no range
    // splits off 0..2, walks 3 positions, splits off 0..49 at each and walks those: 150
    // ProcessBlock calls.
    if (SpansFirstCoordinate(block.sourceRange))
        IterateRangePositions(block);
    else if (block.sourceDescription &&
             block.sourceDescription->GetDimensionCount() > GetBlockDimensionCount(block))
        SplitOuterDimension(block);
    else
        ProcessBlock(block);
}

void CNDILToolIP::SplitOuterDimension(SNDILToolIPBlockArgs block) {
    // The dimension split off becomes coordinate 0 of the ranges, whose positions the next step walks.
    auto split = [](const CNDImageDescription*& description, const CNDGenericRange*& range,
                    std::unique_ptr<CNDImageDescription>& inner, std::unique_ptr<CNDGenericRange>& outer) {
        if (!description && !range)
            return; // a missing target stays missing
        outer = std::make_unique<CNDGenericRange>();
        // An empty dimension yields the range 0..-1, which the iteration turns into no block at
        // all.
        if (description && description->GetDimensionCount() > 0) {
            const int32_t last = description->GetDimensionCount() - 1;
            const int32_t size = int32_t(description->GetDimension(last)->GetSize());
            inner = description->CopyPart(last, false, 0);
            outer->Begin().Add(0);
            outer->End().Add(size - 1);
        }
        // The older coordinates go behind the new one, keeping coordinate k matched to dimension d
        // + k. Splitting 100 x 50 at position 2 leaves a description of 100 and a range from (0,
        // 2) to (49, 2).
        if (range) {
            outer->Begin().Append(range->Begin());
            outer->End().Append(range->End());
        }
        description = inner.get();
        range = outer.get();
    };
    // These own what the record points to from now on, so they must outlive the nested
    // ProcessRegion call.
    std::unique_ptr<CNDImageDescription> sourceInner, targetInner;
    std::unique_ptr<CNDGenericRange> sourceOuter, targetOuter;
    split(block.sourceDescription, block.sourceRange, sourceInner, sourceOuter);
    split(block.targetDescription, block.targetRange, targetInner, targetOuter);
    ProcessRegion(block);
}

// The source range alone sets the number of steps; the target advances by the same i from its own
// begin. With source 10..12 and target 0..2, step 1 pairs 11 with 1.
void CNDILToolIP::IterateRangePositions(SNDILToolIPBlockArgs block) {
    const CNDGenericRange& source = *block.sourceRange;
    const int32_t count = source.End()[0] - source.Begin()[0] + 1;
    // Leaving here also keeps the fraction below from dividing by zero; the progress is still
    // completed, although no block ran.
    if (count <= 0) {
        Complete(block.progress);
        return;
    }
    // The position i of the first coordinate in front of the other coordinates, as they stand.
    auto position = [](const CNDGenericRange& range, int32_t coordinates, int32_t i) {
        auto single = std::make_unique<CNDGenericRange>();
        // Runs from the last coordinate down because each one is put in front of those already
        // there. The source's coordinate count is used for the target too, so a target range needs
        // at least as many.
        for (int32_t k = coordinates - 1; k >= 1; --k)
            single->PrependDimension(range.Begin()[k], range.End()[k]);
        single->PrependDimension(range.Begin()[0] + i, range.Begin()[0] + i);
        return single;
    };
    const int32_t coordinates = source.Begin().GetSize();
    const double fraction = 1.0 / count;
    for (int32_t i = 0; i < count; ++i) {
        const auto sourcePosition = position(source, coordinates, i);
        const auto targetPosition =
            block.targetRange ? position(*block.targetRange, coordinates, i) : nullptr;
        CIToolCtrl_Progress* sub =
            block.progress ? block.progress->CreateSubProgress(fraction, false) : nullptr;
        SNDILToolIPBlockArgs inner = block;
        inner.sourceRange = sourcePosition.get();
        inner.targetRange = targetPosition.get();
        inner.progress = sub;
        ProcessRegion(inner);
        // Completes this position's share even when the block reported no progress itself.
        Complete(sub);
    }
    Complete(block.progress);
}

bool CNDILToolIP::SpansFirstCoordinate(const CNDGenericRange* range) {
    // Unequal rather than greater: the range 0..-1 of an empty dimension must count as spanning,
    // so that it reaches the iteration and is dropped there instead of being processed as a block.
    return HasCoordinates(range) && range->End()[0] != range->Begin()[0];
}

bool CNDILToolIP::IsRangeComplete(const CNDGenericRange& range, const CNDImageDescription& block,
                                  const CNDImageDescription& image) {
    return range.GetDimensionCount() + block.GetDimensionCount() == image.GetDimensionCount();
}

uint64_t CNDILToolIP::GetRangeSampleOffset(const CNDMultiDimImage& image,
                                           const CNDImageDescription& description,
                                           const CNDGenericRange* range) {
    const int32_t inner = description.GetDimensionCount();
    const int32_t count = image.GetDimensionCount();
    if (inner >= count || !range)
        return 0;
    uint64_t offset = 0;
    // Coordinates are widened to 64 bits before multiplying, so large images do not overflow. In a
    // dense 100 x 50 x 3 image with strides 1, 100 and 5000, a line at begin (4, 2) starts at
    // sample 4 * 100 + 2 * 5000 = 10400.
    for (int32_t k = 0; k < count - inner; ++k)
        offset += uint64_t(uint32_t(range->Begin()[k])) *
                  image.GetDescription()->GetDimension(inner + k)->GetStride();
    return offset;
}

uint64_t CNDILToolIP::GetSourceOffset(const SNDILToolIPBlockArgs& block) {
    return GetRangeSampleOffset(*block.source, *block.sourceDescription, block.sourceRange);
}

uint64_t CNDILToolIP::GetTargetOffset(const SNDILToolIPBlockArgs& block) {
    // With the target's own description as fallback the description spans the image, so the offset
    // is 0.
    const CNDImageDescription* description =
        block.targetDescription ? block.targetDescription : block.target->GetDescription();
    return GetRangeSampleOffset(*block.target, *description, block.targetRange);
}

uint64_t CNDILToolIP::GetBlockSampleCount(const CNDMultiDimImage& image,
                                          const CNDImageDescription& description,
                                          const CNDGenericRange* range, bool withBytes) {
    uint64_t count = 1;
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
        count *= description.GetDimension(d)->GetSize();
    if (withBytes)
        count *= uint32_t(image.GetDescription()->GetBytesPerSample());
    // A 100 x 50 block of 2-byte samples with the completing range 0..2 counts 5000 * 2 * 3 =
    // 30000 bytes. A range that does not complete the image leaves the count at the block alone.
    if (HasCoordinates(range) && IsRangeComplete(*range, description, *image.GetDescription())) {
        const int32_t positions = range->End()[0] - range->Begin()[0] + 1;
        count *= uint64_t(positions < 1 ? 1 : positions);
    }
    return count;
}

bool CNDILToolIP::Fits(const CNDImageDescription& inner, const CNDImageDescription& outer) {
    return inner.GetDimensionArray()->IsCompatible(*outer.GetDimensionArray());
}

// Asked again at each step of the walk, with the descriptions as split so far. A 100 x 50 x 3
// source and a target of equal sizes give 3, so the whole part is one block; a 200 x 50 x 3 target
// does not fit and gives 1.
int32_t CNDILToolIP::FittingBlockDimensionCount(const SNDILToolIPBlockArgs& block, bool denseOnly) {
    const CNDImageDescription* source = block.sourceDescription
                                            ? block.sourceDescription
                                            : (block.source ? block.source->GetDescription() : nullptr);
    const CNDImageDescription* target = block.targetDescription
                                            ? block.targetDescription
                                            : (block.target ? block.target->GetDescription() : nullptr);
    if (!source || !target || !Fits(*target, *source))
        return 1;
    if (denseOnly && !(source->IsDensePacked() && target->IsDensePacked()))
        return 1;
    return std::max(1, target->GetDimensionCount());
}

// The returned holder owns the mapping, so it must stay alive as long as an address taken from it
// is in use.
VeskHeld<KetraVessamo::CVeskMemoryAccess> CNDILToolIP::MapImage(const CNDMultiDimImage& image,
                                                                KetraVessamo::EVeskMemoryFlushMode mode) {
    return VeskHeld<KetraVessamo::CVeskMemoryAccess>(image.GetDataPointer(mode));
}

BYTE* CNDILToolIP::BlockStart(const KetraVessamo::CVeskMemoryAccess* memory, uint64_t byteOffset,
                              uint64_t byteCount) {
    // The offset is compared first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With 1000 bytes of memory, offset 900 and count 200 fail because only 100
    // remain.
    if (!memory || !memory->GetMemoryPtr() || byteOffset > memory->GetSize() ||
        byteCount > memory->GetSize() - byteOffset)
        return nullptr;
    return memory->GetMemoryPtr() + byteOffset;
}
