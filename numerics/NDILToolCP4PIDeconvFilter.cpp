/*
 * Convolves the z lines of images of up to 16 bits with a sparse kernel, making one new target
 * image for each source it filters. Run creates the target and hands it to the collection;
 * FilterImage then checks the formats, picks the sample type and walks the lines with an iterator.
 * Prepare must run before Process, since it turns the kernel into sample offsets and sets the
 * range of targets that ProcessLine writes.
 */
#include "numerics/NDILToolCP4PIDeconvFilter.h"

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "numerics/ToolTargetImage.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <cmath>
#include <memory>

using KetraVessamo::CVeskMemoryAccess;

// With distances -3, 0 and 3 on a line of 10 samples, m_first becomes 3, m_count 10 - 3 - 3 = 4
// and the offsets 0, 3 and 6 source steps, so targets 3 to 6 are written and no read leaves the
// line. A kernel that reaches as far as the line is long gives a count of 0 or less, and
// ProcessLine then writes nothing.
int32_t C4PIDeconvFilter::Prepare(int32_t sourceStep, int32_t targetStep, int32_t length,
                                  const C4PIKernel& kernel) {
    m_sourceStep = sourceStep;
    m_targetStep = targetStep;
    m_first = 0;
    m_count = length;
    m_taps.clear();
    // A weight that is not a number counts as not 0.
    const auto counts = [](const S4PIKernelTap& tap) { return !(tap.weight == 0.0); };
    int32_t smallest = 0;
    int32_t largest = 0;
    bool any = false;
    for (const S4PIKernelTap& tap : kernel)
        if (counts(tap)) {
            smallest = any ? std::min(smallest, tap.distance) : tap.distance;
            largest = any ? std::max(largest, tap.distance) : tap.distance;
            any = true;
        }
    if (smallest < 0) {
        m_first = -smallest;
        m_count += smallest;
    }
    for (const S4PIKernelTap& tap : kernel)
        if (counts(tap))
            m_taps.push_back({int64_t(tap.distance - smallest) * sourceStep, tap.weight});
    if (largest >= 1)
        m_count -= largest;
    return largest;
}

template <typename TIn, typename TOut>
TC4PIDeconvFilter<TIn, TOut>::TC4PIDeconvFilter(uint32_t outputBits)
    : m_outputMaximum(MaxValueOfBits(outputBits)) {}

template <typename TIn, typename TOut>
bool TC4PIDeconvFilter<TIn, TOut>::Process(const void* sourceLine, void* targetLine) {
    ProcessLine(static_cast<const TIn*>(sourceLine), static_cast<TOut*>(targetLine));
    return true;
}

template <typename TIn, typename TOut>
void TC4PIDeconvFilter<TIn, TOut>::ProcessLine(const TIn* source, TOut* target) const {
    for (int32_t k = 0; k < m_count; ++k) {
        const TIn* at = source + int64_t(k) * m_sourceStep;
        double sum = 0.0;
        for (const SPreparedTap& tap : m_taps)
            sum += tap.weight * at[tap.offset];
        // The negated test also catches a sum that is not a number, which must not reach the
        // integer cast. The cast drops the fraction: at 8 bits 12.9 gives 12, and 300.0 is cut to
        // 255.
        if (!(sum > 0.0))
            sum = 0.0;
        target[int64_t(m_first + k) * m_targetStep] = TOut(std::min(sum, m_outputMaximum));
    }
}

// The member templates are defined in this file, so other files can link only against the pairs
// instantiated here.
template class TC4PIDeconvFilter<uint8_t, uint8_t>;
template class TC4PIDeconvFilter<uint8_t, uint16_t>;
template class TC4PIDeconvFilter<uint16_t, uint8_t>;
template class TC4PIDeconvFilter<uint16_t, uint16_t>;

bool CNDILToolCP4PIDeconvFilter::Run(int32_t /*targetMode*/) {
    if (!CheckParameters())
        return true;
    GetTarget();
    bool complete = true;
    for (int32_t i = 0; i < GetSource()->GetCount() && !IsAborted(); ++i) {
        CNDAImage* item = GetSource()->GetAt(i);
        m_sourceImage = item ? item->AsMultiDimImage() : nullptr;
        if (!m_sourceImage)
            return false;
        m_bits = m_sourceImage->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target =
            CreateToolTargetImage(m_sourceImage->GetDescription(), m_bits);
        if (!target)
            return false;
        m_targetImage = target.get();
        GetTarget()->Add(target.release());
        // FilterImage stands first so that && cannot skip it after an earlier image has failed.
        complete = FilterImage() && complete;
    }
    return complete;
}

bool CNDILToolCP4PIDeconvFilter::FilterImage() {
    if (IsAborted())
        return true;
    const CImageAnalyser source(m_sourceImage);
    const CImageAnalyser target(m_targetImage);
    uint32_t sourceStride = 0, length = 0, targetStride = 0, targetLength = 0;
    int32_t bytes = 0;
    // The sample size must match the type chosen below, or Process would read samples of the wrong
    // width.
    if (m_bits < 1 || m_bits > 16 || !source.GetDimensionStrideAndSize(NDKind::Z, sourceStride, length) ||
        !target.GetDimensionStrideAndSize(NDKind::Z, targetStride, targetLength) ||
        !source.GetPixelFormatCode(bytes) || bytes != (m_bits <= 8 ? 1 : 2))
        return false;
    CImageDimensionIterator iterator;
    iterator.AddImage(m_sourceImage);
    iterator.AddImage(m_targetImage);
    // z is left out of the walk because the filter steps along it itself; each position is thus
    // the start of one line.
    iterator.ExcludeDimension(NDKind::Z, true);
    if (!iterator.Start())
        return false;
    const VeskHeld<CVeskMemoryAccess> sourceMemory(
        m_sourceImage->GetDataPointer(KetraVessamo::VeskFlushNone));
    const VeskHeld<CVeskMemoryAccess> targetMemory(
        m_targetImage->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!sourceMemory || !targetMemory)
        return false;
    std::unique_ptr<C4PIDeconvFilter> filter;
    if (m_bits <= 8)
        filter = std::make_unique<TC4PIDeconvFilter<uint8_t, uint8_t>>(m_bits);
    else
        filter = std::make_unique<TC4PIDeconvFilter<uint16_t, uint16_t>>(m_bits);
    filter->Prepare(int32_t(sourceStride), int32_t(targetStride), int32_t(length), m_kernel);
    const auto* sourceStart = static_cast<const uint8_t*>(sourceMemory->GetMemoryPtr());
    auto* targetStart = static_cast<uint8_t*>(targetMemory->GetMemoryPtr());
    do {
        if (IsAborted())
            break;
        // These offsets are added to byte pointers, whereas the steps given to Prepare count
        // samples.
        filter->Process(sourceStart + iterator.GetCurrentOffset(0),
                        targetStart + iterator.GetCurrentOffset(1));
    } while (iterator.Next());
    return true;
}
