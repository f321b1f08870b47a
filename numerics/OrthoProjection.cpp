/*
 * Combines a source image into a target along one axis, as a maximum, an average or a
 * front-to-back blend. Setup picks the dimensions that form a block and registers both images;
 * without a registered source the walk does nothing. Each projection hands Walk a function for one
 * sample pair, and Walk takes the positions one after the other, spreading the samples of a
 * position over the workers. The largest value it meets goes to m_foundMaximum, from which Finish
 * derives the optional rescaling. Maximum and blend also read the target, so its initial content
 * takes part in their result.
 */
#include "numerics/OrthoProjection.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "numerics/ProjectionThreshold.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushNone;
using KetraVessamo::VeskFlushSync;

namespace {

// An index past the last dimension gives Undefined, so Setup can probe a one-dimensional source at
// index 1.
uint32_t KindAt(const CNDImageDescription& description, int32_t index) {
    return index < description.GetDimensionCount()
               ? description.GetDimension(index)->GetDegreeOfFreedom().GetKind()
               : NDKind::Undefined;
}

} // namespace

// The members are assigned after the last check, so on a fresh object an early return leaves
// m_source null, which Walk takes as nothing to do.
void COrthoProjectionCalc::Setup(const CNDMultiDimImage* source, int32_t direction,
                                 CNDMultiDimImage* target) {
    const CImageAnalyser sourceAnalyser(source);
    const CImageAnalyser targetAnalyser(target);
    uint32_t kind = NDKind::Undefined;
    if (!sourceAnalyser.IsImageValid() || !targetAnalyser.IsImageValid() ||
        !ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(direction), kind))
        return;
    const CNDImageDescription& sourceDescription = *source->GetDescription();
    const uint32_t a = KindAt(sourceDescription, 0);
    const uint32_t b = KindAt(sourceDescription, 1);
    const auto targetHas = [&](uint32_t k) { return targetAnalyser.GetDimensionIndex(k) >= 0; };
    // Whole planes can be combined when neither of the first two dimensions is the projected one
    // and the target has both: for x, y, z projected along z, the x-y planes are the blocks and z
    // is stepped.
    if (a != NDKind::Undefined && b != NDKind::Undefined && a != kind && b != kind && targetHas(a) &&
        targetHas(b)) {
        m_iterator.ExcludeDimension(a, true);
        m_iterator.ExcludeDimension(b, true);
    } else {
        // Otherwise one dimension forms the block, the first that is not projected: y for x, y, z
        // projected along x, with x and z stepped. If the target lacks it, nothing is registered.
        const int32_t reach =
            std::min(sourceDescription.GetDimensionCount(), targetAnalyser.GetDimensionCount());
        int32_t index = 0;
        while (index < reach && KindAt(sourceDescription, index) == kind)
            ++index;
        if (index >= reach || !targetHas(KindAt(sourceDescription, index)))
            return;
        m_iterator.ExcludeDimension(KindAt(sourceDescription, index), true);
    }
    uint32_t stride = 0;
    if (!sourceAnalyser.GetDimensionStrideAndSize(kind, stride, m_projectionSize))
        return;
    m_source = source;
    m_target = target;
    m_projectionKind = kind;
    // The source has to be added before the target: Walk addresses them as images 0 and 1 of the
    // block iterator.
    m_sourceIndex = m_iterator.AddImage(source);
    m_targetIndex = m_iterator.AddImage(target);
}

// The rescaling goal is the smaller of what the bits and the sample type can hold, so for uint8_t
// it never exceeds 255.
template <typename T>
COrthoProjectionTemplateBase<T>::COrthoProjectionTemplateBase(uint32_t bits)
    : m_outputMaximum(std::min<uint32_t>(MaxValueOfBits(bits), std::numeric_limits<T>::max())), m_bits(bits) {
}

// The factor is 255 / 4096: a threshold of 2048 becomes 127.5, and the added 0.5 makes it 128
// before truncation. 16-bit samples take the threshold unscaled.
template <typename T> T COrthoProjectionTemplate<T>::PixelThreshold() const {
    const double threshold =
        sizeof(T) == 2 ? double(this->m_threshold) : std::trunc(this->m_threshold * 0.062255859375 + 0.5);
    return ThresholdOfSamples<T>(threshold);
}

namespace {

// Samples of a position's plane combined in one piece of work: enough to outweigh handing it to a thread.
constexpr uint32_t kPieceSamples = 1u << 16;

// One run of a position: its source and target samples, their steps and the target's first index.
template <typename T> struct SProjectionRun {
    // The pointers below lead into the memory of these accesses, so the run keeps them until its
    // pieces are combined; they are released before the next position is mapped.
    VeskHeld<CVeskMemoryAccess> sourceAccess, targetAccess;
    const T* source;
    T* target;
    uint32_t samples, sourceStep, targetStep;
    uint64_t first;
};

// The samples begin to end - 1 of the run with index run. The index stays valid while the vector
// of runs grows, which a pointer would not.
struct SProjectionPiece {
    size_t run;
    uint32_t begin, end;
};

} // namespace

template <typename T>
template <typename Combine>
bool COrthoProjectionTemplate<T>::Walk(bool reversed, Combine combine) {
    this->m_foundMaximum = 0;
    if (!this->m_source)
        return true;
    // The order of positions matters to the transparent projection, where each layer weakens what
    // was gathered before it.
    if (reversed)
        this->m_iterator.SetReversed(this->m_sourceIndex, this->m_projectionKind);
    if (!this->m_iterator.Start())
        return true;
    const uint32_t positions = this->m_iterator.GetPositionCount();
    const double fraction = positions ? 1.0 / positions : 1.0;
    const unsigned workers = CParallelBlocks::GetWorkerCount();
    // Each worker keeps its own largest value; their maximum is the walk's.
    std::vector<T> found(workers, 0);
    bool aborted = false;
    do {
        const std::unique_ptr<CMultiBlockIterator> blocks = this->m_iterator.CreateBlockIterator();
        uint32_t samples = 0;
        uint64_t lines = 0;
        uint32_t sourceStep = 0;
        uint32_t targetStep = 0;
        if (!blocks || !blocks->Begin(0, samples, lines) || !blocks->GetBlockStride(0, sourceStep) ||
            !blocks->GetBlockStride(1, targetStep))
            break;
        // The position's runs, cut into pieces that write disjoint target samples, so that they can be
        // combined on every core with the result of one.
        std::vector<SProjectionRun<T>> runs;
        std::vector<SProjectionPiece> pieces;
        do {
            // After an abort no further runs are gathered; those already listed are still combined
            // below, then the outer loop ends.
            aborted = aborted || this->IsAbortRequested();
            if (aborted)
                break;
            VeskHeld<CVeskMemoryAccess> sourceRun(blocks->GetChunkMemory(0, 0, VeskFlushNone));
            VeskHeld<CVeskMemoryAccess> targetRun(blocks->GetChunkMemory(1, 0, VeskFlushSync));
            if (!sourceRun || !targetRun)
                break;
            uint64_t span = 0;
            uint64_t byteOffset = 0;
            blocks->GetChunkExtent(1, span, byteOffset);
            const auto* source = reinterpret_cast<const T*>(sourceRun->GetMemoryPtr());
            auto* target = reinterpret_cast<T*>(targetRun->GetMemoryPtr());
            // A run of 150000 samples gives the pieces 0 to 65536, 65536 to 131072 and 131072 to
            // 150000, each end excluded.
            for (uint32_t begin = 0; begin < samples; begin += kPieceSamples)
                pieces.push_back({runs.size(), begin, std::min(samples, begin + kPieceSamples)});
            // The last member turns the run's byte position in the target into a sample index, by
            // which ProjectAverage finds its sums: byte 4096 of 16-bit samples is index 2048.
            runs.push_back({std::move(sourceRun), std::move(targetRun), source, target, samples, sourceStep,
                            targetStep, (blocks->GetEntryOffset(1) + byteOffset) / sizeof(T)});
        } while (blocks->NextBlock(samples));
        // Positions must not overlap in time, because the next one may write the same target
        // samples. The pieces of one position can run in any order.
        CParallelBlocks::Run(
            pieces.size(), workers,
            [&](size_t index, unsigned worker) {
                const SProjectionPiece& piece = pieces[index];
                const SProjectionRun<T>& run = runs[piece.run];
                // Kept apart from the other workers' values while the piece runs: they share a cache line.
                T largest = 0;
                if (run.sourceStep == 1 && run.targetStep == 1) {
                    for (uint32_t k = piece.begin; k < piece.end; ++k)
                        combine(run.source[k], run.target[k], run.first + k, largest);
                } else {
                    // The indices are widened before the multiplication, since sample number times
                    // step can exceed 32 bits.
                    for (uint32_t k = piece.begin; k < piece.end; ++k)
                        combine(run.source[size_t(k) * run.sourceStep],
                                run.target[size_t(k) * run.targetStep],
                                run.first + uint64_t(k) * run.targetStep, largest);
                }
                found[worker] = std::max(found[worker], largest);
            },
            [](size_t) { return true; });
        if (this->m_progress)
            this->m_progress->AddFraction(fraction);
    } while (!aborted && this->m_iterator.Next());
    this->m_foundMaximum = *std::max_element(found.begin(), found.end());
    return !aborted;
}

// Stretches the target linearly from 0: with a found maximum of 1000 and an output maximum of
// 4095, the factor is 4.095 and a sample of 500 becomes 2047. A found maximum of 0 gives factor 1
// instead of a division by zero.
template <typename T> void COrthoProjectionTemplate<T>::Rescale() {
    CMultiBlockIterator blocks(this->m_target);
    uint32_t samples = 0;
    uint64_t lines = 0;
    uint32_t step = 0;
    if (!blocks.Begin(0, samples, lines) || !blocks.GetBlockStride(0, step))
        return;
    const double factor =
        this->m_foundMaximum ? double(this->m_outputMaximum) / double(this->m_foundMaximum) : 1.0;
    do {
        if (this->IsAbortRequested())
            return;
        const VeskHeld<CVeskMemoryAccess> run(blocks.GetChunkMemory(0, 0, VeskFlushSync));
        if (!run)
            return;
        T* target = reinterpret_cast<T*>(run->GetMemoryPtr());
        for (uint32_t k = 0; k < samples; ++k) {
            T& d = target[size_t(k) * step];
            d = T(uint64_t(double(d) * factor));
        }
    } while (blocks.NextBlock(samples));
}

// Walk's result is not consulted here; after an abort it is Rescale's own check that leaves the
// samples unscaled while the abort word stays set.
template <typename T> void COrthoProjectionTemplate<T>::Finish(const wchar_t* rescaleText) {
    if (this->m_rescale) {
        Rescale();
        if (rescaleText && this->m_progress)
            this->m_progress->ForwardToDisplay(rescaleText);
    }
    if (this->m_progress)
        this->m_progress->Complete();
}

template <typename T> void COrthoProjectionTemplate<T>::ProjectMaximum() {
    const T threshold = PixelThreshold();
    // Branch-free, so that the compiler can take many samples at once.
    Walk(this->m_invert, [&](T v, T& d, uint64_t, T& found) {
        // The threshold itself still counts, while a sample equal to the target changes nothing.
        // Values the target held beforehand compete here but do not enter the found maximum.
        const bool taken = v >= threshold && v > d;
        d = taken ? v : d;
        found = std::max(found, taken ? v : T(0));
    });
    Finish(L"Rescale");
}

template <typename T> void COrthoProjectionTemplate<T>::ProjectAverage() {
    const T threshold = PixelThreshold();
    // At least 1, because it is the divisor of the average.
    const uint32_t size = std::max<uint32_t>(this->m_projectionSize, 1);
    // The sum (wide enough for any number of 32-bit samples) and the visits of every target sample; the
    // average is written once, at the last visit: its earlier values are the same sums, divided sooner.
    struct SSum {
        uint64_t sum = 0;
        uint32_t visits = 0;
        bool taken = false;
    };
    // Indexed by the sample's place in the whole target, not in the current run, so the sums
    // survive from one position to the next.
    std::vector<SSum> sums(this->m_source ? this->m_target->GetDataSize() / sizeof(T) : 0);
    Walk(this->m_invert, [&](T v, T& d, uint64_t index, T& found) {
        SSum& sum = sums[index];
        const bool taken = v >= threshold;
        sum.sum += taken ? v : T(0);
        sum.taken = sum.taken || taken;
        // Samples below the threshold add 0 but still count as visits: 20, 5, 30 and 10 with
        // threshold 10 give 60 / 4 = 15. Where no sample reaches the threshold, the target keeps
        // its value.
        if (++sum.visits == size && sum.taken) {
            d = T(sum.sum / size);
            found = std::max(found, d);
        }
    });
    Finish(L"Rescale");
}

template <typename T> void COrthoProjectionTemplate<T>::ProjectTransparent() {
    const T threshold = PixelThreshold();
    // The weight in 256ths: the default factor 0.1 gives 25. Negative factors give 0, so nothing
    // gathered earlier shines through.
    m_transparencyWeight = std::max(0, int32_t(std::trunc(kOne * this->m_transparentFactor)));
    const uint64_t weight = uint64_t(m_transparencyWeight);
    const uint32_t bits = this->m_bits;
    const uint64_t maximum = this->m_outputMaximum;
    // Front to back: the walk starts at the last element unless inverted.
    Walk(!this->m_invert, [&](T v, T& d, uint64_t, T& found) {
        if (v >= threshold) {
            // With 12 bits, v = 2048, d = 1000 and weight 25, brightness is 128, w is (128 * 25 +
            // 128) >> 8 = 13 and the new d is 2099. The brighter the sample, the less of d
            // remains; capping brightness at 256 keeps the unsigned subtraction from wrapping.
            const uint64_t brightness = (uint64_t(v) << kShift) >> bits;
            const uint64_t w = ((kOne - std::min<uint64_t>(brightness, kOne)) * weight + kHalf) >> kShift;
            d = T(std::min(maximum, ((uint64_t(v) << kShift) + uint64_t(d) * w + kHalf) >> kShift));
            found = std::max(found, d);
        }
    });
    Finish(nullptr);
}

// The templates are defined in this source file and declared extern in the header, so a further
// sample type needs an entry in both places.
template class COrthoProjectionTemplateBase<uint8_t>;
template class COrthoProjectionTemplateBase<uint16_t>;
template class COrthoProjectionTemplateBase<uint32_t>;
template class COrthoProjectionTemplate<uint8_t>;
template class COrthoProjectionTemplate<uint16_t>;
template class COrthoProjectionTemplate<uint32_t>;
