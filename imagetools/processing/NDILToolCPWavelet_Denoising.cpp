/*
 * Run makes one target per source image, and ProcessImage splits the image into planes or lines,
 * which DenoisePositions converts to floats, transforms, shrinks, transforms back and writes. The
 * two analysers and m_bits are shared by these steps, so Run sets them for the current image
 * before ProcessImage reads them. Source and target are walked together with one table of strides,
 * which works because the target description keeps the source's strides. An abort request is
 * looked for between the steps, and a target already handed to the collection stays there when the
 * work on it ends early.
 */
#include "imagetools/processing/NDILToolCPWavelet_Denoising.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDImageToTypeConverterAlgo.h"
#include "imagetools/processing/WaveletFilters.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <vector>

using namespace KetraVessamo;

namespace {

using AxisTable = CNDImageToTypeConverterAlgo::DimensionTable;

// Shows the stage and adds its share, with a progress object.
void Stage(CIToolCtrl_Progress* progress, const wchar_t* text, double share) {
    if (!progress)
        return;
    progress->ForwardToDisplay(text);
    if (share > 0)
        progress->AddFraction(share);
}

// Every position of the walk: the block into the padded data buffer, there and back through the
// transform, and back into the target.
template <typename T>
void DenoisePositions(CImageDimensionIterator& positions, const AxisTable& axes, int32_t bits,
                      const CNDILToolCPWavelet_Denoising::SParameters& parameters, const CNDILToolCP& tool,
                      CIToolCtrl_Progress* progress) {
    const TCNDImageToTypeConverterAlgo<T, float> converter(3, &axes);
    // The sizes are listed in the reverse order of the axis table, third axis first. An axis left
    // at (0, 1) counts one sample before padding.
    const int32_t sizes[] = {PaddedConverterSize(axes[2].second), PaddedConverterSize(axes[1].second),
                             PaddedConverterSize(axes[0].second)};
    const size_t count = size_t(sizes[0]) * size_t(sizes[1]) * size_t(sizes[2]);
    std::vector<float> data(count), coefficients(count);
    const SWaveletFilter& filter = GetWaveletFilter(parameters.basis);
    const float threshold = float(parameters.threshold);
    // Five steps of 0.2 make up the share of one position: with 4 positions the share is 0.25 and
    // each step adds 0.05. A step's part is added once it is done, which is why the first stage
    // passes 0.
    const double share = 1.0 / double(positions.GetPositionCount());
    const auto aborted = [&] { return tool.IsAbortRequested(); };
    do {
        if (aborted())
            return;
        Stage(progress, L"Converting...", 0);
        const VeskHeld<CVeskMemoryAccess> read(positions.GetCurrentBlock(0, VeskFlushNone));
        const VeskHeld<CVeskMemoryAccess> write(positions.GetCurrentBlock(1, VeskFlushSync));
        if (!read || !write)
            return;
        // Outside the copied box the padded planes hold zeros, not the previous position's values.
        std::fill(data.begin(), data.end(), 0.0f);
        converter.Convert(reinterpret_cast<T*>(read->GetMemoryPtr()), data.data(), true, kConverterPadded,
                          1.0, bits);
        if (aborted())
            return;
        Stage(progress, L"WT...", 0.2 * share);
        TransformWaveletND(data.data(), sizes, 3, kWaveletForward, kWaveletSeparable, filter,
                           coefficients.data());
        if (aborted())
            return;
        Stage(progress, L"Thresholding...", 0.2 * share);
        for (float& c : coefficients)
            c = CNDILToolCPWavelet_Denoising::Shrink(c, threshold, parameters.option);
        if (aborted())
            return;
        Stage(progress, L"IWT...", 0.2 * share);
        TransformWaveletND(coefficients.data(), sizes, 3, kWaveletInverse, kWaveletSeparable, filter,
                           data.data());
        // Up to here only the two buffers have changed, so an abort leaves this position of the
        // target unwritten.
        if (aborted())
            return;
        Stage(progress, L"Converting...", 0.2 * share);
        converter.Convert(reinterpret_cast<T*>(write->GetMemoryPtr()), data.data(), false, kConverterPadded,
                          1.0, bits);
        if (progress)
            progress->AddFraction(0.2 * share);
    } while (positions.Next());
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPWavelet_Denoising, CNDILToolCP)

bool CNDILToolCPWavelet_Denoising::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPWavelet_Denoising::CreateTargetDescription() const {
    const CNDImageDescription* source =
        m_sourceAnalyser.IsImageValid() ? m_sourceAnalyser.GetImageDescription() : nullptr;
    return source ? source->Copy(false, GetDescriptionCopyFlags()) : nullptr;
}

// The quotient is cut towards zero, so one test covers both signs: a coefficient whose magnitude
// reaches the threshold is kept. With a threshold of 4, -6 gives -1.5, cut to -1, and stays, while
// 3 gives 0.75, cut to 0, and becomes 0 under kHard.
float CNDILToolCPWavelet_Denoising::Shrink(float coefficient, float threshold, int32_t option) {
    // A threshold of 0 has no reciprocal: nothing is below it.
    if (threshold == 0.0f || int64_t(coefficient * (1.0f / threshold)) != 0)
        return coefficient;
    if (option == kHard)
        return 0.0f;
    if (option == kSmooth)
        return coefficient * (coefficient / threshold);
    return coefficient;
}

bool CNDILToolCPWavelet_Denoising::Run(int32_t) {
    bool failed = true;
    if (!CanExecute())
        return false;
    CNDImageCollection* source = GetSource();
    CNDImageCollection* targets = GetTarget();
    const int32_t count = source->GetCount();
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress) {
        progress->ReleaseChild();
        progress->ForwardToDisplay(L"Prepare");
    }
    for (int32_t i = 0; i < count && !IsAborted() && !IsAbortRequested(); ++i) {
        CIToolCtrl_Progress* sub =
            progress ? progress->CreateSubProgress(1.0 / double(count), false) : nullptr;
        CNDAImage* image = source->GetAt(i);
        m_sourceAnalyser.SetImage(image ? image->AsMultiDimImage() : nullptr);
        // An invalid source ends the run with false even after earlier images succeeded; their
        // targets remain in the collection.
        if (!m_sourceAnalyser.IsImageValid())
            return false;
        m_bits = m_sourceAnalyser.GetImage()->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_bits, kGreyKind);
        m_targetAnalyser.SetImage(target.get());
        if (!m_targetAnalyser.IsImageValid())
            return false;
        target->SetNameAndComment(image->GetName(), image->GetComment());
        targets->Add(target.release());
        failed = false;
        ProcessImage(sub);
        if (sub)
            sub->Complete();
    }
    if (progress)
        progress->Complete();
    return !failed;
}

void CNDILToolCPWavelet_Denoising::ProcessImage(CIToolCtrl_Progress* progress) {
    if (IsAbortRequested())
        return;
    Stage(progress, L"Analysing...", 0);
    std::array<uint32_t, 3> spatial{};
    m_sourceAnalyser.GetSpatialDOFOrder(spatial, 2);
    CImageDimensionIterator positions;
    // Pairs of (stride, count); (0, 1) stands for an axis that is not transformed.
    AxisTable axes{{{0, 1}, {0, 1}, {0, 1}}};
    for (size_t axis = 0; axis < 2; ++axis) {
        std::pair<uint32_t, uint32_t> range;
        if (m_parameters.axes[axis] && m_sourceAnalyser.GetDimensionRange(spatial[axis], range)) {
            axes[axis] = range;
            // A transformed axis is taken out of the walk, since each block covers it whole; the
            // other dimensions are stepped through. An image of 512 × 256 × 10 gives 10 positions
            // with both axes chosen, and 2560 lines with only the first.
            positions.ExcludeDimension(spatial[axis], true);
        }
    }
    // Other depths leave the target as it was created, and Run still counts it as made.
    if (m_bits != 8 && m_bits != 12 && m_bits != 16)
        return;
    Stage(progress, L"Converting...", 0.05);
    // The order of adding fixes the block numbers used in DenoisePositions: 0 is the source, 1 the
    // target.
    positions.AddImage(m_sourceAnalyser.GetImage());
    positions.AddImage(m_targetAnalyser.GetImage());
    if (!positions.Start())
        return;
    if (m_bits == 8)
        DenoisePositions<uint8_t>(positions, axes, m_bits, m_parameters, *this, progress);
    else
        DenoisePositions<uint16_t>(positions, axes, m_bits, m_parameters, *this, progress);
}
