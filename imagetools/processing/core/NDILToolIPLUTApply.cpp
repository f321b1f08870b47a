/*
 * Translates blocks of samples through the table: ProcessBlock checks the target's format, maps
 * the three images, bounds-checks the block's bytes and feeds a kernel chunk by chunk. The kernel
 * selects the template for the sample width and target kind. ApplyToRGBLines is a separate static
 * entry that makes one kernel call and uses neither the tool's table, progress nor abort handler.
 * Both paths treat the samples as one contiguous run from the start address.
 */
#include "imagetools/processing/core/NDILToolIPLUTApply.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"

#include <cmath>

namespace {

constexpr const wchar_t* kSource = L"NDILToolIPLUTApply";

// One kernel call over samples first to first + count - 1, chosen by the target's kind and the
// source's sample width.
class CLUTKernel {
public:
    // Borrows all addresses, so the mapped views must outlive the kernel. The entry count follows
    // from the table's bytes: 1024 bytes hold 256 four-byte RGB entries, or 512 grey entries for
    // 2-byte samples.
    CLUTKernel(BYTE* target, const BYTE* source, const KetraVessamo::CVeskMemoryAccess& table, bool rgb,
               uint32_t sourceBytes)
        : m_target(target), m_source(source), m_table(table.GetMemoryPtr()), m_rgb(rgb), m_bytes(sourceBytes),
          m_entries(table.GetSize() / (rgb ? 4 : sourceBytes)) {
        if (m_bytes != 1 && m_bytes != 2 && m_bytes != 4)
            RaiseToolAssertion(kSource);
    }

    void operator()(size_t count, size_t first) const {
        // Without entries the clamp to entries - 1 would wrap to the largest size_t, so the target
        // is left as it is.
        if (m_entries == 0)
            return;
        switch (m_bytes) {
        case 1:
            Run<uint8_t>(count, first);
            break;
        case 2:
            Run<uint16_t>(count, first);
            break;
        // Only width 4 gets here, since the constructor refuses the others.
        default:
            Run<uint32_t>(count, first);
        }
    }

private:
    template <typename Sample> void Run(size_t count, size_t first) const {
        const auto* source = reinterpret_cast<const Sample*>(m_source);
        if (m_rgb)
            CNDILToolIPLUTApply::ApplyRGB(m_target, source, m_table, m_entries, count, first);
        else
            CNDILToolIPLUTApply::Apply(reinterpret_cast<Sample*>(m_target), source,
                                       reinterpret_cast<const Sample*>(m_table), m_entries, count, first);
    }

    BYTE* m_target;
    const BYTE* m_source;
    const BYTE* m_table;
    bool m_rgb;
    uint32_t m_bytes;
    size_t m_entries;
};

// The target's sample width the kernels write: three bytes for RGB, the source's for grey; anything
// else is refused.
bool IsRgbTarget(const CNDMultiDimImage& target, uint32_t sourceBytes) {
    const CNDImageDescription& description = *target.GetDescription();
    const int32_t kind = description.GetSampleDescription().GetKind();
    if (kind == NDSampleKind::Rgb && description.GetBytesPerSample() == 3)
        return true;
    if (kind == NDSampleKind::Single && uint32_t(description.GetBytesPerSample()) == sourceBytes)
        return false;
    RaiseToolAssertion(kSource);
}

} // namespace

int32_t CNDILToolIPLUTApply::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    return FittingBlockDimensionCount(block, false);
}

void CNDILToolIPLUTApply::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    if (!m_table)
        return;
    const uint32_t sourceBytes = uint32_t(block.source->GetDescription()->GetBytesPerSample());
    const uint32_t targetBytes = uint32_t(block.target->GetDescription()->GetBytesPerSample());
    const bool rgb = IsRgbTarget(*block.target, sourceBytes);
    const uint64_t count =
        GetBlockSampleCount(*block.source, *block.sourceDescription, block.sourceRange, false);
    const auto source = MapImage(*block.source, KetraVessamo::VeskFlushNone);
    const auto target = MapImage(*block.target, KetraVessamo::VeskFlushSync);
    const auto table = MapImage(*m_table, KetraVessamo::VeskFlushNone);
    // Offsets and counts are in samples, so each side scales by its own width: 5000 samples are
    // 10000 bytes in a 2-byte source but 15000 in an RGB target.
    const BYTE* from = BlockStart(source.get(), GetSourceOffset(block) * sourceBytes, count * sourceBytes);
    BYTE* to = BlockStart(target.get(), GetTargetOffset(block) * targetBytes, count * targetBytes);
    if (!from || !to || !table)
        return;
    const CLUTKernel kernel(to, from, *table, rgb, sourceBytes);

    uint64_t chunks = 1, chunkLength = count;
    double step = 1.0;
    // 15000 samples stay one chunk. 25001 give 2 chunks of 12500 and a remainder of 1, which
    // becomes a third chunk, so each reports a third of the progress.
    if (block.progress && count / kProgressChunk > 1) {
        chunks = count / kProgressChunk;
        chunkLength = count / chunks;
        if (count - chunkLength * chunks > 0)
            ++chunks;
        step = 1.0 / double(chunks);
    }
    for (uint64_t done = 0; done < count;) {
        // An abort keeps the chunks already written. Without a progress there is a single chunk,
        // so the flag is read only once, before it.
        if (IsAbortRequested())
            break;
        const uint64_t length = std::min(chunkLength, count - done);
        kernel(length, done);
        if (block.progress)
            block.progress->AddFraction(step);
        done += length;
    }
}

void CNDILToolIPLUTApply::ApplyToRGBLines(const CNDMultiDimImage& source, const CNDMultiDimImage& target,
                                          const CNDMultiDimImage& table, uint32_t firstLine,
                                          uint32_t endLine) {
    // Also protects the unsigned subtraction of the lines below from wrapping.
    if (endLine <= firstLine || source.GetDimensionCount() < 1)
        return;
    const uint64_t width = source.GetDescription()->GetDimension(0)->GetSize();
    const uint32_t sourceBytes = uint32_t(source.GetDescription()->GetBytesPerSample());
    const uint32_t targetBytes = uint32_t(target.GetDescription()->GetBytesPerSample());
    const uint64_t count = width * (endLine - firstLine);
    const auto from = MapImage(source, KetraVessamo::VeskFlushNone);
    const auto to = MapImage(target, KetraVessamo::VeskFlushSync);
    const auto entries = MapImage(table, KetraVessamo::VeskFlushNone);
    const BYTE* sourceStart = BlockStart(from.get(), width * sourceBytes * firstLine, count * sourceBytes);
    BYTE* targetStart = BlockStart(to.get(), width * targetBytes * firstLine, count * 3);
    if (targetBytes != 3)
        RaiseToolAssertion(kSource);
    if (!sourceStart || !targetStart || !entries)
        return;
    CLUTKernel(targetStart, sourceStart, *entries, true, sourceBytes)(count, 0);
}
