/*
 * Run makes the kernel once and then takes the source images one after another: it adds a new
 * target to the target collection, and Filter sends it through FilterDirection for each listed
 * direction. FilterDirection groups the image's lines with BatchLines and spreads the batches over
 * parallel workers, each with its own copy of the filter from MakeLinearLineFilter. The kernel,
 * the bit depth and the current source and target travel between these methods as members, so
 * Filter and FilterDirection rely on Run having set them.
 */
#include "imagetools/processing/NDILToolCPLinearFiltering.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/processing/FilterRefinementTools.h"
#include "imagetools/processing/ImagePairWalk.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Weights are truncated first and the loss is put back in one place, so that rounding tap by tap
// cannot push the sum above the kernel's own total.
template <typename T> TCLinearLineFilter<T> MakeLinearLineFilter(const double* kernel, int32_t size) {
    using Accumulator = TLinearAccumulator<T>;
    std::vector<Accumulator> weights;
    double total = 0.0;
    Accumulator truncatedTotal = 0;
    for (int32_t i = 0; i < size; ++i) {
        weights.push_back(Accumulator(std::trunc(kernel[i] * 65536.0)));
        total += kernel[i];
        truncatedTotal += weights.back();
    }
    // Three taps of 1/3 become 21845 each, 65535 together, while the whole is 65536; the middle
    // tap takes the missing 1 and becomes 21846.
    const Accumulator wholeTotal = Accumulator(std::llround(total * 65536.0));
    // The accumulators are unsigned: without the comparison a smaller whole would wrap round to a
    // huge weight. The size test keeps an empty kernel from indexing an empty vector.
    if (size > 0 && wholeTotal > truncatedTotal)
        weights[size_t(size) / 2] += wholeTotal - truncatedTotal;
    return TCLinearLineFilter<T>(std::move(weights));
}

template TCLinearLineFilter<uint8_t> MakeLinearLineFilter<uint8_t>(const double*, int32_t);
template TCLinearLineFilter<uint16_t> MakeLinearLineFilter<uint16_t>(const double*, int32_t);
template TCLinearLineFilter<uint32_t> MakeLinearLineFilter<uint32_t>(const double*, int32_t);

namespace {

// A run of lines handed to one thread: filtered together when they lie closer to each other in memory
// than their own samples do (the columns of a plane), one at a time otherwise.
struct SLineBatch {
    size_t first = 0;
    size_t count = 0;
    bool together = false;
    // Samples from the start of one line to the start of the next, in the source and in the
    // target; they matter only for a batch filtered together.
    ptrdiff_t inNext = 0, outNext = 0;
};

// Progress and aborts are handled once per batch, so this also sets how finely they work: 1000
// evenly spaced lines make 15 batches of 64 and one of 40.
constexpr size_t kLinesPerBatch = 64;

// In a plane 512 samples wide, the columns filtered along y start 1 apart and step by 512, so they
// go together. Rows filtered along x start 512 apart and step by 1, so they are filtered singly.
// Both source and target have to meet the condition.
std::vector<SLineBatch> BatchLines(const std::vector<SPositionPair>& lines, size_t sampleSize,
                                   ptrdiff_t inStep, ptrdiff_t outStep) {
    const auto distance = [&](const uint8_t* a, const uint8_t* b) { return (b - a) / ptrdiff_t(sampleSize); };
    std::vector<SLineBatch> batches;
    for (size_t first = 0; first < lines.size();) {
        SLineBatch batch{first, 1};
        if (first + 1 < lines.size()) {
            batch.inNext = distance(lines[first].source, lines[first + 1].source);
            batch.outNext = distance(lines[first].target, lines[first + 1].target);
            batch.together =
                std::abs(batch.inNext) < std::abs(inStep) && std::abs(batch.outNext) < std::abs(outStep);
        }
        // A batch filtered together is described by its first line and one spacing, so it ends at
        // the first line that breaks the even spacing in either image. Lines filtered singly are
        // looked up one by one and may lie anywhere.
        while (batch.count < kLinesPerBatch && first + batch.count < lines.size() &&
               (!batch.together || (distance(lines[first].source, lines[first + batch.count].source) ==
                                        ptrdiff_t(batch.count) * batch.inNext &&
                                    distance(lines[first].target, lines[first + batch.count].target) ==
                                        ptrdiff_t(batch.count) * batch.outNext)))
            ++batch.count;
        batches.push_back(batch);
        first += batch.count;
    }
    return batches;
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPLinearFiltering, CNDILToolCP)

bool CNDILToolCPLinearFiltering::CheckParameters() {
    // The kernel size is not looked at here; Run finds out when it makes the kernel.
    return GetSource() && GetSource()->GetCount() > 0;
}

bool CNDILToolCPLinearFiltering::Run(int32_t) {
    // Stays set until a first target has been added, so each early return and a run without usable
    // images report failure.
    m_failed = true;
    if (!CanExecute())
        return false;
    GetTarget();
    m_kernel = CreateBinomialKernel(m_kernelSize);
    if (!m_kernel)
        return false;
    CNDImageCollection* source = GetSource();
    for (int32_t i = 0; i < source->GetCount() && !IsAborted(); ++i) {
        CNDAImage* image = source->GetAt(i);
        m_currentSource = image ? image->AsMultiDimImage() : nullptr;
        m_currentTarget = nullptr;
        // An entry that is null or not a multi-dimensional image is passed over and does not end
        // the run.
        if (!m_currentSource)
            continue;
        m_bits = m_currentSource->GetBitsPerSample();
        // Held through the passes, so that they take the target's memory from the store once.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> targetSamples;
        std::unique_ptr<CNDMultiDimImage> target =
            CreateTargetImage(m_bits, kGreyKind, nullptr, &targetSamples);
        // If Add refuses the target, the unique_ptr still owns it and deletes it; after success,
        // release leaves it to the collection.
        if (!target || !GetTarget()->Add(target.get()))
            continue;
        m_currentTarget = target.release();
        m_failed = false;
        Filter();
    }
    m_kernel.reset();
    return !m_failed;
}

// Returns false as soon as a direction fails, which also skips the refinement.
bool CNDILToolCPLinearFiltering::Filter() {
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress)
        progress->ForwardToDisplay(L"Filtering");
    const CNDMultiDimImage* input = m_currentSource;
    const double share = m_directions.empty() ? 1.0 : 1.0 / double(m_directions.size());
    for (uint32_t direction : m_directions) {
        CIToolCtrl_Progress* sub = progress ? progress->CreateSubProgress(share, false) : nullptr;
        if (sub)
            sub->ForwardToDisplay(CNDDegreeOfFreedom::GetName(direction) + L" Direction");
        if (!FilterDirection(*input, *m_currentTarget, direction, sub))
            return false;
        // From the second direction on, the target is both input and output, so each pass builds
        // on the one before. The source is never written and remains available to the refinement
        // below.
        input = m_currentTarget;
    }
    if (m_filterType != kSharpen && m_filterType != kHighPass)
        return true;
    const std::unique_ptr<CFilterRefinementTool> refinement =
        CreateFilterRefinement(m_filterType, m_bits, m_sharpFactor);
    if (!refinement)
        return false;
    // Has to come after the last pass, since the refinement works from the finished low-pass
    // result in the target.
    refinement->SetImages(m_currentSource, m_currentTarget);
    return refinement->Run();
}

bool CNDILToolCPLinearFiltering::FilterDirection(const CNDMultiDimImage& input,
                                                 const CNDMultiDimImage& output, uint32_t direction,
                                                 CIToolCtrl_Progress* progress) {
    if (IsAbortRequested())
        return true;
    CNDDimensionSingle inLine, outLine;
    if (!input.GetDimensionByKind(direction, inLine) || !output.GetDimensionByKind(direction, outLine))
        return false;
    // The shorter of the two lines sets the length, so neither image is read or written past its
    // end.
    const uint32_t length = std::min(inLine.GetSize(), outLine.GetSize());
    // The product of all other dimensions' sizes: 512 x 512 x 10 filtered along x gives 5120
    // lines, and a batch of 64 adds 0.0125 to the progress. It is a double because it only serves
    // as a divisor for fractions.
    double lineCount = 1.0;
    for (int32_t i = 0; i < input.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (input.GetDimension(i, dimension) && dimension.GetDegreeOfFreedom().GetKind() != direction)
            lineCount *= dimension.GetSize();
    }
    bool walked = false;
    DispatchBySampleBits(m_bits, [&](auto sample) {
        using T = decltype(sample);
        const TCLinearLineFilter<T> filter = MakeLinearLineFilter<T>(m_kernel.get(), m_kernelSize);
        // A line not longer than the kernel stays as it is.
        if (uint32_t(m_kernelSize) >= length) {
            walked =
                ForAllPositionPairs(input, output, {direction}, [](const std::vector<SPositionPair>&) {});
            return;
        }
        walked =
            ForAllPositionPairs(input, output, {direction}, [&](const std::vector<SPositionPair>& lines) {
                const std::vector<SLineBatch> batches =
                    BatchLines(lines, sizeof(T), inLine.GetStride(), outLine.GetStride());
                const unsigned workers = CParallelBlocks::GetWorkerCount();
                // One copy per worker, indexed by the worker's number, so that no filter object is
                // used by two threads at once.
                std::vector<TCLinearLineFilter<T>> filters(workers, filter);
                CParallelBlocks::Run(
                    batches.size(), workers,
                    [&](size_t block, unsigned worker) {
                        const SLineBatch& batch = batches[block];
                        const auto* from = reinterpret_cast<const T*>(lines[batch.first].source);
                        auto* to = reinterpret_cast<T*>(lines[batch.first].target);
                        if (batch.together)
                            filters[worker].ApplyToLines(from, inLine.GetStride(), batch.inNext, to,
                                                         outLine.GetStride(), batch.outNext, length,
                                                         batch.count);
                        else
                            for (size_t l = batch.first; l < batch.first + batch.count; ++l)
                                filters[worker].Apply(
                                    reinterpret_cast<const T*>(lines[l].source), inLine.GetStride(),
                                    reinterpret_cast<T*>(lines[l].target), outLine.GetStride(), length);
                    },
                    [&](size_t block) {
                        // Counted in lines and not in batches, as batches differ in length.
                        if (progress)
                            progress->AddFraction(double(batches[block].count) / lineCount);
                        return !IsAbortRequested();
                    });
            });
    });
    return walked;
}
