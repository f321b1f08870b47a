#include "imagetools/processing/NDILToolCPLinearFiltering.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/processing/FilterRefinementTools.h"
#include "imagetools/processing/ImagePairWalk.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <cmath>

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
    const Accumulator wholeTotal = Accumulator(std::llround(total * 65536.0));
    if (size > 0 && wholeTotal > truncatedTotal)
        weights[size_t(size) / 2] += wholeTotal - truncatedTotal;
    return TCLinearLineFilter<T>(std::move(weights));
}

template TCLinearLineFilter<uint8_t> MakeLinearLineFilter<uint8_t>(const double*, int32_t);
template TCLinearLineFilter<uint16_t> MakeLinearLineFilter<uint16_t>(const double*, int32_t);
template TCLinearLineFilter<uint32_t> MakeLinearLineFilter<uint32_t>(const double*, int32_t);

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
        TCLinearLineFilter<T> filter = MakeLinearLineFilter<T>(m_kernel.get(), m_kernelSize);
        walked = ForEachPositionPair(input, output, {direction}, [&](const uint8_t* from, uint8_t* to) {
            if (IsAbortRequested())
                return false;
            // A line not longer than the kernel stays as it is.
            if (uint32_t(m_kernelSize) < length)
                filter.Apply(reinterpret_cast<const T*>(from), inLine.GetStride(), reinterpret_cast<T*>(to),
                             outLine.GetStride(), length);
            if (progress)
                progress->AddFraction(1.0 / lineCount);
            return true;
        });
    });
    return walked;
}
