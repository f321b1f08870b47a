#include "imagetools/processing/NDILToolCPLinearFiltering.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/processing/FilterRefinementTools.h"
#include "imagetools/processing/ImagePairWalk.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <cmath>

template <typename T> _TConvolutionFIFO<T>::_TConvolutionFIFO(const double* kernel, int32_t size) {
    m_samples.assign(size_t(size), T(0));
    double total = 0.0;
    Accumulator truncatedTotal = 0;
    for (int32_t i = 0; i < size; ++i) {
        m_weights.push_back(Accumulator(std::trunc(kernel[i] * 65536.0)));
        total += kernel[i];
        truncatedTotal += m_weights.back();
    }
    // What truncation took from the weights goes to the middle one, so that a kernel summing to 1 keeps
    // a flat line flat also where its weights are no whole multiples of 1 / 65536.
    const Accumulator wholeTotal = Accumulator(std::llround(total * 65536.0));
    if (size > 0 && wholeTotal > truncatedTotal)
        m_weights[size_t(size) / 2] += wholeTotal - truncatedTotal;
}

template <typename T> typename _TConvolutionFIFO<T>::Accumulator _TConvolutionFIFO<T>::Evaluate() {
    m_accumulator = 0;
    const size_t k = m_samples.size();
    size_t slot = m_position;
    for (size_t i = k; i-- > 0;) {
        m_accumulator += Accumulator(m_samples[slot]) * m_weights[i];
        if (++slot == k)
            slot = 0;
    }
    return m_accumulator >> 16;
}

template <typename T> void _TConvolutionFIFO<T>::Fill(T value) {
    std::fill(m_samples.begin(), m_samples.end(), value);
    m_position = 0;
}

template class _TConvolutionFIFO<uint8_t>;
template class _TConvolutionFIFO<uint16_t>;
template class _TConvolutionFIFO<uint32_t>;

namespace {

// One line: y[j] is the window ending at x[j + h]; the input runs h samples ahead of the output, so the
// two may be the same memory. Beyond its ends the line continues with its end samples, so that its edges
// are smoothed like its inside. A line not longer than the kernel stays as it is.
template <typename T>
void FilterLine(_TConvolutionFIFO<T>& fifo, int32_t kernelSize, const T* in, int64_t inStep, T* out,
                int64_t outStep, uint32_t length) {
    if (uint32_t(kernelSize) >= length)
        return;
    const uint32_t half = uint32_t(kernelSize) / 2;
    const T last = in[(length - 1) * inStep];
    fifo.Fill(in[0]);
    for (uint32_t i = 0; i < half; ++i)
        fifo.Push(in[i * inStep]);
    for (uint32_t j = 0; j < length; ++j) {
        fifo.Push(j + half < length ? in[(j + half) * inStep] : last);
        out[j * outStep] = T(fifo.Evaluate());
    }
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPLinearFiltering, CNDILToolCP)

bool CNDILToolCPLinearFiltering::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

bool CNDILToolCPLinearFiltering::Run(int32_t) {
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
        if (!m_currentSource)
            continue;
        m_bits = m_currentSource->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_bits, kGreyKind);
        if (!target || !GetTarget()->Add(target.get()))
            continue;
        m_currentTarget = target.release();
        m_failed = false;
        Filter();
    }
    m_kernel.reset();
    return !m_failed;
}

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
        input = m_currentTarget;
    }
    if (m_filterType != kSharpen && m_filterType != kHighPass)
        return true;
    const std::unique_ptr<CFilterRefinementTool> refinement =
        CreateFilterRefinement(m_filterType, m_bits, m_sharpFactor);
    if (!refinement)
        return false;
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
    const uint32_t length = std::min(inLine.GetSize(), outLine.GetSize());
    double lineCount = 1.0;
    for (int32_t i = 0; i < input.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (input.GetDimension(i, dimension) && dimension.GetDegreeOfFreedom().GetKind() != direction)
            lineCount *= dimension.GetSize();
    }
    bool walked = false;
    DispatchBySampleBits(m_bits, [&](auto sample) {
        using T = decltype(sample);
        _TConvolutionFIFO<T> fifo(m_kernel.get(), m_kernelSize);
        walked = ForEachPositionPair(input, output, {direction}, [&](const uint8_t* from, uint8_t* to) {
            if (IsAbortRequested())
                return false;
            FilterLine(fifo, m_kernelSize, reinterpret_cast<const T*>(from), inLine.GetStride(),
                       reinterpret_cast<T*>(to), outLine.GetStride(), length);
            if (progress)
                progress->AddFraction(1.0 / lineCount);
            return true;
        });
    });
    return walked;
}
