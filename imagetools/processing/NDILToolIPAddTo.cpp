#include "imagetools/processing/NDILToolIPAddTo.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/NDArithmeticHelper.h"

#include <type_traits>

namespace {

// Bytes from a block's first element to the end of its last, count elements step elements apart.
uint64_t SpanBytes(uint64_t count, uint64_t step, uint64_t elementBytes) {
    return count == 0 ? 0 : ((count - 1) * step + 1) * elementBytes;
}

} // namespace

uint32_t CNDILToolIPAddTo::Divided(uint32_t value, uint32_t divisor) {
    return divisor > 1 ? CNDArithmeticHelper::Divide(value, divisor) : value;
}

int32_t CNDILToolIPAddTo::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    return FittingBlockDimensionCount(block, true);
}

void CNDILToolIPAddTo::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    CombineBlock<SAdd>(block, L"NDILToolIPAdd");
}

void CNDILToolIPOrTo::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    CombineBlock<SOr>(block, L"NDILToolIPOrTo");
}

template <typename Operation>
void CNDILToolIPAddTo::CombineBlock(const SNDILToolIPBlockArgs& block, const wchar_t* name) {
    const bool isOr = std::is_same_v<Operation, SOr>;
    const CNDImageDescription& sourceImage = *block.source->GetDescription();
    const CNDImageDescription& targetImage = *block.target->GetDescription();
    const CNDImageDescription& sourceDescription = *block.sourceDescription;
    const CNDImageDescription& targetDescription =
        block.targetDescription ? *block.targetDescription : targetImage;
    const uint32_t sourceBytes = uint32_t(sourceImage.GetBytesPerSample());
    const uint32_t targetBytes = uint32_t(targetImage.GetBytesPerSample());
    const int32_t sourceKind = sourceImage.GetSampleDescription().GetKind();
    const int32_t targetKind = targetImage.GetSampleDescription().GetKind();
    const uint64_t count = GetBlockSampleCount(*block.source, sourceDescription, block.sourceRange, false);
    const size_t sourceStep =
        sourceDescription.GetDimensionCount() > 0 ? sourceDescription.GetDimension(0)->GetStride() : 1;
    const size_t targetStep =
        targetDescription.GetDimensionCount() > 0 ? targetDescription.GetDimension(0)->GetStride() : 1;
    const uint32_t divisor = isOr ? 1 : m_divisor;

    const bool sameGrey = sourceKind == targetKind &&
                          sourceImage.GetBitsPerSample() == targetImage.GetBitsPerSample() &&
                          (isOr || sourceKind == NDSampleKind::Single);
    const bool colour = !sameGrey && sourceKind == NDSampleKind::Single && targetKind == NDSampleKind::Rgb;
    if (!sameGrey && !colour)
        RaiseToolAssertion(name);
    if (sameGrey && sourceBytes != 1 && sourceBytes != 2)
        RaiseToolAssertion(name);

    const auto sourceMemory = MapImage(*block.source, KetraVessamo::VeskFlushNone);
    const auto targetMemory = MapImage(*block.target, KetraVessamo::VeskFlushSync);
    const BYTE* from = BlockStart(sourceMemory.get(), GetSourceOffset(block) * sourceBytes,
                                  SpanBytes(count, sourceStep, sourceBytes));
    BYTE* to = BlockStart(targetMemory.get(), GetTargetOffset(block) * targetBytes,
                          SpanBytes(count, targetStep, sameGrey ? targetBytes : 3));
    if (!from || !to)
        return;
    if (sameGrey) {
        if (sourceBytes == 1)
            CombineGrey<Operation>(to, from, count, divisor, sourceStep, targetStep);
        else
            CombineGrey<Operation>(reinterpret_cast<uint16_t*>(to), reinterpret_cast<const uint16_t*>(from),
                                   count, divisor, sourceStep, targetStep);
        return;
    }
    if (!m_colourTable)
        RaiseToolAssertion(name);
    // Or-to decides by the bytes of a source sample, add-to by its bits (other depths add nothing).
    const int32_t bits = sourceImage.GetBitsPerSample();
    const bool eightBit = isOr ? sourceBytes == 1 : bits == 8;
    const bool sixteenBit = isOr ? sourceBytes == 2 : (bits == 12 || bits == 16) && sourceBytes == 2;
    if (isOr && !eightBit && !sixteenBit)
        RaiseToolAssertion(name);
    const auto table = MapImage(*m_colourTable, KetraVessamo::VeskFlushNone);
    const size_t entries = table ? table->GetSize() / 4 : 0;
    if (entries == 0)
        return;
    if (eightBit)
        CombineColour<Operation>(to, from, table->GetMemoryPtr(), entries, count, divisor, sourceStep,
                                 targetStep);
    else if (sixteenBit)
        CombineColour<Operation>(to, reinterpret_cast<const uint16_t*>(from), table->GetMemoryPtr(), entries,
                                 count, divisor, sourceStep, targetStep);
}
