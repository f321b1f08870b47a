/*
 * Combines source blocks into a target block by adding, or-ing or overwriting. CombineBlock picks
 * the operation from m_overwrite, and CombineBlockAs then takes one of two paths: samples of equal
 * kind and depth are combined directly, while single-channel samples are looked up in colour
 * tables and written as three-byte pixels. On the colour path the sources registered with
 * AddColouredSource join the block's own source, and the channels are combined row by row in
 * passes of up to three. These sources and the colour table must therefore be set before the
 * blocks are processed.
 */
#include "imagetools/processing/NDILToolIPAddTo.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/NDArithmeticHelper.h"

#include <array>
#include <bit>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

// Bytes from a block's first element to the end of its last: rows of count elements step elements
// apart, the rows rowStep elements apart.
uint64_t SpanBytes(uint64_t count, uint64_t step, uint64_t rows, uint64_t rowStep, uint64_t elementBytes) {
    // Zero is handled first because count - 1 and rows - 1 would wrap. Ten one-byte elements 2
    // apart, in 3 rows 32 apart, span 2 × 32 + 9 × 2 + 1 = 83 bytes.
    return count == 0 || rows == 0 ? 0 : ((rows - 1) * rowStep + (count - 1) * step + 1) * elementBytes;
}

// The size and stride of a description's dimension; 1 and 1 for a dimension it lacks.
std::pair<uint64_t, size_t> SizeAndStride(const CNDImageDescription& description, int32_t dimension) {
    if (description.GetDimensionCount() <= dimension)
        return {1, 1};
    const CNDDimensionSingle* single = description.GetDimension(dimension);
    return {single->GetSize(), single->GetStride()};
}

} // namespace

// Divisors 0 and 1 both leave the value, so no division by zero arises.
uint32_t CNDILToolIPAddTo::Divided(uint32_t value, uint32_t divisor) {
    return divisor > 1 ? CNDArithmeticHelper::Divide(value, divisor) : value;
}

// A block that is dense over more than one dimension is taken whole; otherwise it is limited to
// two dimensions, the most that CombineBlockAs can walk with strides.
int32_t CNDILToolIPAddTo::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    const int32_t dense = FittingBlockDimensionCount(block, true);
    return dense > 1 ? dense : std::min(2, FittingBlockDimensionCount(block, false));
}

// Only pointers to the source and its table are stored, so both images must outlive the record;
// the memory lock is kept in the record with them.
void CNDILToolIPAddTo::AddColouredSource(CNDMultiDimImage& source, CNDMultiDimImage* table) {
    m_furtherSources.push_back(
        {&source, table, VeskHeld<KetraVessamo::CVeskMemoryLock>(source.LockMemory(false))});
}

void CNDILToolIPAddTo::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    CombineBlock<SAdd>(block, L"NDILToolIPAdd");
}

void CNDILToolIPOrTo::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    CombineBlock<SOr>(block, L"NDILToolIPOrTo");
}

// isOr is passed on separately because SOverwrite no longer tells which tool is running, and the
// accepted kinds, the divisor and the depth test depend on it.
template <typename Operation>
void CNDILToolIPAddTo::CombineBlock(const SNDILToolIPBlockArgs& block, const wchar_t* name) {
    constexpr bool isOr = std::is_same_v<Operation, SOr>;
    if (m_overwrite)
        CombineBlockAs<SOverwrite, isOr>(block, name);
    else
        CombineBlockAs<Operation, isOr>(block, name);
}

template <typename Operation, bool isOr>
void CNDILToolIPAddTo::CombineBlockAs(const SNDILToolIPBlockArgs& block, const wchar_t* name) {
    const CNDImageDescription& sourceImage = *block.source->GetDescription();
    const CNDImageDescription& targetImage = *block.target->GetDescription();
    const CNDImageDescription& sourceDescription = *block.sourceDescription;
    const CNDImageDescription& targetDescription =
        block.targetDescription ? *block.targetDescription : targetImage;
    const uint32_t sourceBytes = uint32_t(sourceImage.GetBytesPerSample());
    const uint32_t targetBytes = uint32_t(targetImage.GetBytesPerSample());
    const int32_t sourceKind = sourceImage.GetSampleDescription().GetKind();
    const int32_t targetKind = targetImage.GetSampleDescription().GetKind();
    // A dense part is one run; a strided one is at most a plane of lines.
    const bool oneRun = sourceDescription.GetDimensionCount() != 2 ||
                        (sourceDescription.IsDensePacked() && targetDescription.IsDensePacked());
    const uint64_t all = GetBlockSampleCount(*block.source, sourceDescription, block.sourceRange, false);
    // The sizes come from the source alone; the target supplies only its strides, so it must have
    // room for the same shape.
    const auto [lineSize, sourceStep] = SizeAndStride(sourceDescription, 0);
    const auto [rows, sourceRowStep] =
        oneRun ? std::pair<uint64_t, size_t>{1, 0} : SizeAndStride(sourceDescription, 1);
    const size_t targetStep = SizeAndStride(targetDescription, 0).second;
    const size_t targetRowStep = oneRun ? 0 : SizeAndStride(targetDescription, 1).second;
    // A dense 640 × 480 plane is one run of 307200 elements; with gaps between its lines it is 480
    // rows of 640.
    const uint64_t count = oneRun ? all : lineSize;
    const uint32_t divisor = isOr ? 1 : m_divisor;

    // Or-to takes the direct path for any equal kind and depth, add-to only for single samples.
    const bool sameGrey = sourceKind == targetKind &&
                          sourceImage.GetBitsPerSample() == targetImage.GetBitsPerSample() &&
                          (isOr || sourceKind == NDSampleKind::Single);
    const bool colour = !sameGrey && sourceKind == NDSampleKind::Single && targetKind == NDSampleKind::Rgb;
    if ((!sameGrey && !colour) || (sameGrey && !m_furtherSources.empty()))
        RaiseToolAssertion(name);
    if (sameGrey && sourceBytes != 1 && sourceBytes != 2)
        RaiseToolAssertion(name);

    const uint32_t targetElementBytes = sameGrey ? targetBytes : 3;
    const auto sourceMemory = MapImage(*block.source, KetraVessamo::VeskFlushNone);
    const auto targetMemory = MapImage(*block.target, KetraVessamo::VeskFlushSync);
    const BYTE* from = BlockStart(sourceMemory.get(), GetSourceOffset(block) * sourceBytes,
                                  SpanBytes(count, sourceStep, rows, sourceRowStep, sourceBytes));
    BYTE* to = BlockStart(targetMemory.get(), GetTargetOffset(block) * targetBytes,
                          SpanBytes(count, targetStep, rows, targetRowStep, targetElementBytes));
    if (!from || !to)
        return;
    // Each row as a run of its own.
    auto eachRow = [&](auto&& combineRow) {
        for (uint64_t r = 0; r < rows; ++r)
            combineRow(from + r * sourceRowStep * sourceBytes, to + r * targetRowStep * targetElementBytes);
    };
    if (sameGrey) {
        eachRow([&](const BYTE* rowFrom, BYTE* rowTo) {
            if (sourceBytes == 1)
                CombineGrey<Operation>(rowTo, rowFrom, count, divisor, sourceStep, targetStep);
            else
                CombineGrey<Operation>(reinterpret_cast<uint16_t*>(rowTo),
                                       reinterpret_cast<const uint16_t*>(rowFrom), count, divisor, sourceStep,
                                       targetStep);
        });
        return;
    }
    if (!m_colourTable || std::any_of(m_furtherSources.begin(), m_furtherSources.end(),
                                      [](const SColouredSource& further) { return !further.table; }))
        RaiseToolAssertion(name);
    // Or-to decides by the bytes of a source sample, add-to by its bits (other depths add nothing).
    const int32_t bits = sourceImage.GetBitsPerSample();
    const bool eightBit = isOr ? sourceBytes == 1 : bits == 8;
    const bool sixteenBit = isOr ? sourceBytes == 2 : (bits == 12 || bits == 16) && sourceBytes == 2;
    if (isOr && !eightBit && !sixteenBit)
        RaiseToolAssertion(name);
    // Only add-to can return here; or-to has raised the assertion above for such a depth.
    if (!eightBit && !sixteenBit)
        return;
    // The channels' memory and tables, held for the block; a channel whose table is empty adds nothing.
    std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> held;
    struct SChannel {
        const BYTE* from;
        const BYTE* table;
        size_t entries;
    };
    std::vector<SChannel> channels;
    const uint64_t sourceSpan = SpanBytes(count, sourceStep, rows, sourceRowStep, sourceBytes);
    auto addChannel = [&](const BYTE* channelFrom, const CNDMultiDimImage& tableImage) {
        held.push_back(MapImage(tableImage, KetraVessamo::VeskFlushNone));
        const KetraVessamo::CVeskMemoryAccess* table = held.back().get();
        // A table entry takes 4 bytes, so 1024 bytes make 256 entries. Channels without entries
        // are left out, which also keeps entries - 1 in the passes below from wrapping.
        const size_t entries = table && table->GetMemoryPtr() ? table->GetSize() / 4 : 0;
        if (channelFrom && entries > 0)
            channels.push_back({channelFrom, table->GetMemoryPtr(), entries});
    };
    addChannel(from, *m_colourTable);
    for (const SColouredSource& further : m_furtherSources) {
        // The offset, steps and sample size of the block's own source are applied to each further
        // source, so these must share its layout and depth; one whose start is null is left out.
        held.push_back(MapImage(*further.source, KetraVessamo::VeskFlushNone));
        addChannel(BlockStart(held.back().get(), GetSourceOffset(block) * sourceBytes, sourceSpan),
                   *further.table);
    }
    // Overwriting with no channel to write leaves the target as it was, as each channel's own pass did.
    if (channels.empty())
        return;
    // Component values run from 0 to 255, so 256 quotients cover every division; a divisor of 3
    // turns 210 into 70.
    std::array<BYTE, 256> quotients;
    for (uint32_t v = 0; v < quotients.size(); ++v)
        quotients[v] = BYTE(Divided(v, divisor));
    using Combiner = std::conditional_t<isOr, SOr, SAdd>;
    auto combineRows = [&](auto sample, auto divide) {
        using Sample = decltype(sample);
        // Channels in passes of up to three.
        auto combinePass = [&]<bool overwrite, size_t runCount>(BYTE* rowTo, const BYTE* const* rowFrom,
                                                                const SChannel* pass) {
            std::array<SColourRun<Sample>, runCount> runs;
            bool clamp = false;
            for (size_t c = 0; c < runCount; ++c) {
                runs[c] = {reinterpret_cast<const Sample*>(rowFrom[c]), pass[c].table, pass[c].entries - 1};
                // The index must be limited only where a sample can exceed its table: 256 entries
                // cover all bytes, but with 4096 entries the last index, 4095, is below the 65535
                // a 16-bit sample can hold. One short table makes the whole pass clamp.
                clamp = clamp || runs[c].lastEntry < std::numeric_limits<Sample>::max();
            }
            if (clamp)
                CombineColours<Combiner, overwrite, true>(rowTo, runs, divide, count, sourceStep, targetStep);
            else
                CombineColours<Combiner, overwrite, false>(rowTo, runs, divide, count, sourceStep,
                                                           targetStep);
        };
        // Turns the run-time channel count into a template argument; passCount is 1 to 3 here,
        // because channels is not empty.
        auto combineAs = [&]<bool overwrite>(BYTE* rowTo, const BYTE* const* rowFrom, const SChannel* pass,
                                             size_t passCount) {
            if (passCount == 1)
                combinePass.template operator()<overwrite, 1>(rowTo, rowFrom, pass);
            else if (passCount == 2)
                combinePass.template operator()<overwrite, 2>(rowTo, rowFrom, pass);
            else
                combinePass.template operator()<overwrite, 3>(rowTo, rowFrom, pass);
        };
        std::vector<const BYTE*> rowFrom(channels.size());
        for (uint64_t r = 0; r < rows; ++r) {
            BYTE* rowTo = to + r * targetRowStep * targetElementBytes;
            for (size_t c = 0; c < channels.size(); ++c)
                rowFrom[c] = channels[c].from + r * sourceRowStep * sourceBytes;
            size_t first = 0;
            if constexpr (std::is_same_v<Operation, SOverwrite>) {
                // No more channels than the divisor: their divided components cannot carry into the next.
                first = std::min<size_t>({channels.size(), 3, isOr ? 3 : std::max<uint32_t>(divisor, 1)});
                // With a divisor of 3 this pass takes up to three channels, each component being
                // at most 85, so that their sum stays within 255. It holds at least one channel,
                // and the remaining ones are combined with what it wrote.
                combineAs.template operator()<true>(rowTo, rowFrom.data(), channels.data(), first);
            }
            for (size_t passCount = 0; first < channels.size(); first += passCount) {
                passCount = std::min<size_t>(channels.size() - first, 3);
                combineAs.template operator()<false>(rowTo, rowFrom.data() + first, channels.data() + first,
                                                     passCount);
            }
        }
    };
    // A divisor of 4 becomes a shift by 2, 0 and 1 a shift by 0, and 3 goes through the quotient
    // table.
    auto withDivide = [&](auto sample) {
        // A power of two divides every component by one shift of the entry; or-to divides nothing.
        if (isOr || std::has_single_bit(divisor) || divisor == 0)
            combineRows(sample, SShift{divisor > 1 ? uint32_t(std::countr_zero(divisor)) : 0u});
        else if constexpr (!isOr)
            combineRows(sample, SQuotients{quotients.data()});
    };
    // The argument's value is not used; its type alone selects how source samples are read, so
    // 12-bit samples go through the 16-bit branch.
    if (eightBit)
        withDivide(BYTE());
    else
        withDivide(uint16_t());
}
