/*
 * Turns sample ranges into linear calibrations, writes value ranges back into sample descriptions,
 * and drives the passes and chunk loops of an arithmetic run. RunArithmeticPasses calls its
 * callback once per pass; that callback can use WalkChunks, which maps one chunk per image, hands
 * the raw pointers to the visitor and releases the chunks before moving on. Nothing is kept
 * between calls, since the iterator carries the position of a walk.
 */
#include "imagetools/arithmetic/core/ArithmeticToolSupport.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <vector>

// With 8 bits, a minimum of 10 and a maximum of 520 the scale is 510 / 255 = 2, so sample 5 stands
// for 20.
void GetSampleRangeTransform(const CNDMultiDimImage& image, double& offset, double& scale) {
    const CNDSampleDescription& sample = image.GetDescription()->GetSampleDescription();
    offset = sample.GetMinimum().GetValue();
    scale = (sample.GetMaximum().GetValue() - offset) /
            double(MaxValueOfBits(uint32_t(sample.GetBitsPerSample())));
}

void SetTargetValueRange(CNDMultiDimImage& target, double min, double max) {
    CNDSampleDescription& sample = target.GetDescription()->GetSampleDescription();
    CQuantity minimum = sample.GetMinimum();
    minimum.SetValue(min);
    sample.SetMinimum(minimum);
    CQuantity maximum = sample.GetMaximum();
    maximum.SetValue(max);
    sample.SetMaximum(maximum);
}

void SetPlainMaximum(CNDImageDescription& description, double value) {
    CNDSampleDescription& sample = description.GetSampleDescription();
    CQuantity maximum = sample.GetMaximum();
    if (maximum.GetUnit().GetBaseUnitCount() != 0)
        return;
    maximum.SetValue(value);
    sample.SetMaximum(maximum);
}

// The range pass must come first, because a writing pass that rescales needs the complete range.
// runPass returns nothing, so a callback has to remember a failure itself and skip its second
// call. Without a progress object both passes get null.
void RunArithmeticPasses(CIToolCtrl_Progress* progress, bool withRange, EArithmeticPass writePass,
                         bool showWrite,
                         const std::function<void(EArithmeticPass, CIToolCtrl_Progress*)>& runPass) {
    double remaining = 1.0;
    if (withRange) {
        if (progress)
            progress->ForwardToDisplay(L"Arithmetic");
        runPass(kRangePass, progress ? progress->CreateSubProgress(0.5, true) : nullptr);
        remaining = 0.5;
    }
    runPass(writePass, progress ? progress->CreateSubProgress(remaining, showWrite) : nullptr);
}

EChunkWalk WalkChunks(CMultiBlockIterator& iterator, const CNDILToolCP& tool, CIToolCtrl_Progress* progress,
                      uint32_t slices, const std::function<void(const uint32_t* steps)>& begin,
                      const std::function<void(void* const* data, uint32_t samples)>& visit) {
    const int32_t count = iterator.GetImageCount();
    uint32_t samples = 0;
    uint64_t lines = 0;
    if (!iterator.Begin(0, samples, lines))
        return EChunkWalk::kRefused;
    std::vector<uint32_t> steps(size_t(count), 0);
    for (int32_t i = 0; i < count; ++i)
        if (!iterator.GetBlockStride(i, steps[size_t(i)]))
            return EChunkWalk::kRefused;
    // Runs after every stride is known and before the first visit, so the callback can set up its
    // line parameters once for the whole walk.
    begin(steps.data());
    // Progress per sample: 512 samples a line, 100 lines and 1 slice give 1 / 51200, so a chunk of
    // 1024 samples adds 0.02.
    const double lineShare = 1.0 / (double(iterator.GetBlockLength()) * double(lines) * double(slices));
    std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> chunks(static_cast<size_t>(count));
    std::vector<void*> data(size_t(count), nullptr);
    do {
        if (tool.IsAbortRequested())
            return EChunkWalk::kStopped;
        for (int32_t i = 0; i < count; ++i) {
            // Only the last image is the target, so only its chunk is requested with a synchronous
            // flush.
            const bool written = i == count - 1;
            chunks[size_t(i)].reset(iterator.GetChunkMemory(
                i, 0, written ? KetraVessamo::VeskFlushSync : KetraVessamo::VeskFlushNone));
            if (!chunks[size_t(i)] || !chunks[size_t(i)]->GetMemoryPtr())
                return EChunkWalk::kStopped;
            data[size_t(i)] = chunks[size_t(i)]->GetMemoryPtr();
        }
        // Catches an abort raised while the chunks were being mapped, before this block is
        // visited; blocks already visited stay written.
        if (tool.IsAbortRequested())
            return EChunkWalk::kStopped;
        visit(data.data(), samples);
        if (progress)
            progress->AddFraction(double(samples) * lineShare);
        // The target's chunk goes first, so that it is flushed before the sources are let go.
        for (int32_t i = count - 1; i >= 0; --i)
            chunks[size_t(i)].reset();
    } while (iterator.NextBlock(samples));
    return EChunkWalk::kDone;
}
