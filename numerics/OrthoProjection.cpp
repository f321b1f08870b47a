#include "numerics/OrthoProjection.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"

#include <algorithm>
#include <cmath>
#include <limits>

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushNone;
using KetraVessamo::VeskFlushSync;

namespace {

uint32_t KindAt(const CNDImageDescription& description, int32_t index) {
    return index < description.GetDimensionCount()
               ? description.GetDimension(index)->GetDegreeOfFreedom().GetKind()
               : NDKind::Undefined;
}

} // namespace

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
    if (a != NDKind::Undefined && b != NDKind::Undefined && a != kind && b != kind && targetHas(a) &&
        targetHas(b)) {
        m_iterator.ExcludeDimension(a, true);
        m_iterator.ExcludeDimension(b, true);
    } else {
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
    m_sourceIndex = m_iterator.AddImage(source);
    m_targetIndex = m_iterator.AddImage(target);
}

template <typename T>
COrthoProjectionTemplateBase<T>::COrthoProjectionTemplateBase(uint32_t bits)
    : m_outputMaximum(std::min<uint32_t>(MaxValueOfBits(bits), std::numeric_limits<T>::max())), m_bits(bits) {
}

template <typename T> T COrthoProjectionTemplate<T>::PixelThreshold() const {
    const double threshold =
        sizeof(T) == 2 ? double(this->m_threshold) : std::trunc(this->m_threshold * 0.062255859375 + 0.5);
    return T(std::clamp(threshold, 0.0, double(std::numeric_limits<T>::max())));
}

template <typename T>
template <typename Combine>
bool COrthoProjectionTemplate<T>::Walk(bool reversed, Combine combine) {
    this->m_foundMaximum = 0;
    if (!this->m_source)
        return true;
    if (reversed)
        this->m_iterator.SetReversed(this->m_sourceIndex, this->m_projectionKind);
    if (!this->m_iterator.Start())
        return true;
    const uint32_t positions = this->m_iterator.GetPositionCount();
    const double fraction = positions ? 1.0 / positions : 1.0;
    bool aborted = false;
    do {
        const std::unique_ptr<CMultiBlockIterator> blocks = this->m_iterator.CreateBlockIterator();
        uint32_t samples = 0;
        uint64_t lines = 0;
        uint32_t sourceStep = 0;
        uint32_t targetStep = 0;
        if (!blocks || !blocks->Begin(0, samples, lines) || !blocks->GetBlockStride(0, sourceStep) ||
            !blocks->GetBlockStride(1, targetStep))
            return !aborted;
        do {
            aborted = aborted || this->IsAbortRequested();
            if (aborted)
                break;
            const VeskHeld<CVeskMemoryAccess> sourceRun(blocks->GetChunkMemory(0, 0, VeskFlushNone));
            const VeskHeld<CVeskMemoryAccess> targetRun(blocks->GetChunkMemory(1, 0, VeskFlushSync));
            if (!sourceRun || !targetRun)
                break;
            uint64_t span = 0;
            uint64_t byteOffset = 0;
            blocks->GetChunkExtent(1, span, byteOffset);
            const uint64_t first = (blocks->GetEntryOffset(1) + byteOffset) / sizeof(T);
            const T* source = reinterpret_cast<const T*>(sourceRun->GetMemoryPtr());
            T* target = reinterpret_cast<T*>(targetRun->GetMemoryPtr());
            for (uint32_t k = 0; k < samples; ++k)
                combine(source[size_t(k) * sourceStep], target[size_t(k) * targetStep],
                        first + uint64_t(k) * targetStep);
        } while (blocks->NextBlock(samples));
        if (this->m_progress)
            this->m_progress->AddFraction(fraction);
    } while (this->m_iterator.Next());
    return !aborted;
}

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
    T& found = this->m_foundMaximum;
    Walk(this->m_invert, [&](T v, T& d, uint64_t) {
        if (v >= threshold && v > d) {
            d = v;
            found = std::max(found, v);
        }
    });
    Finish(L"Rescale");
}

template <typename T> void COrthoProjectionTemplate<T>::ProjectAverage() {
    const T threshold = PixelThreshold();
    const uint64_t divisor = std::max<uint32_t>(this->m_projectionSize, 1);
    // Wide enough for any number of 32-bit samples.
    std::vector<uint64_t> sums(this->m_source ? this->m_target->GetDataSize() / sizeof(T) : 0);
    T& found = this->m_foundMaximum;
    Walk(this->m_invert, [&](T v, T& d, uint64_t index) {
        if (v >= threshold) {
            uint64_t& sum = sums[index];
            sum += v;
            d = T(sum / divisor);
            found = std::max(found, d);
        }
    });
    Finish(L"Rescale");
}

template <typename T> void COrthoProjectionTemplate<T>::ProjectTransparent() {
    const T threshold = PixelThreshold();
    m_transparencyWeight = std::max(0, int32_t(std::trunc(kOne * this->m_transparentFactor)));
    const uint64_t weight = uint64_t(m_transparencyWeight);
    const uint32_t bits = this->m_bits;
    const uint64_t maximum = this->m_outputMaximum;
    T& found = this->m_foundMaximum;
    // Front to back: the walk starts at the last element unless inverted.
    Walk(!this->m_invert, [&](T v, T& d, uint64_t) {
        if (v >= threshold) {
            const uint64_t brightness = (uint64_t(v) << kShift) >> bits;
            const uint64_t w = ((kOne - std::min<uint64_t>(brightness, kOne)) * weight + kHalf) >> kShift;
            d = T(std::min(maximum, ((uint64_t(v) << kShift) + uint64_t(d) * w + kHalf) >> kShift));
            found = std::max(found, d);
        }
    });
    Finish(nullptr);
}

template class COrthoProjectionTemplateBase<uint8_t>;
template class COrthoProjectionTemplateBase<uint16_t>;
template class COrthoProjectionTemplateBase<uint32_t>;
template class COrthoProjectionTemplate<uint8_t>;
template class COrthoProjectionTemplate<uint16_t>;
template class COrthoProjectionTemplate<uint32_t>;
