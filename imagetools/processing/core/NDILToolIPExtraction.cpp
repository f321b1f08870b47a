/*
 * Converts the position of a walked block into a byte offset and attaches the target to the source
 * there.
 */
#include "imagetools/processing/core/NDILToolIPExtraction.h"

#include "imagemodel/NDMultiDimImage.h"

int32_t CNDILToolIPExtraction::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    return FittingBlockDimensionCount(block, false);
}

void CNDILToolIPExtraction::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    if (!Fits(*block.target->GetDescription(), *block.source->GetDescription()))
        RaiseToolAssertion(L"NDILXtrtool");
    const uint64_t offset =
        GetSourceOffset(block) * uint32_t(block.target->GetDescription()->GetBytesPerSample());
    // Tested in 64 bits before the narrowing to ULONG, which would otherwise wrap to a wrong
    // position.
    if (offset <= CNDMultiDimImage::kMaxStoredBytes)
        block.target->AttachAsSubImage(block.source, ULONG(offset));
}
