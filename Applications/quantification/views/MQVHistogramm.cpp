/*
 * Counts the sample values of each analysed image into a histogram and derives the statistics
 * table from it. NeedsNewResult decides whether the held histograms can be filled again,
 * CreateResult makes empty ones otherwise, and ComputeResult clears and fills them. Histogram and
 * image are paired by their index in the two collections. The layout of the image window decides
 * what is counted: the gallery takes whole frames, other layouts the ROIs of the set if there are
 * any. Mappings of the view's own histograms stay open in m_mappedCounts and have to be dropped
 * before those histograms go.
 */
#include "Applications/quantification/views/MQVHistogramm.h"

#include "Applications/core/MIVProgressReporter.h"
#include "automation/core/Model.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVROISets.h"
#include "render3d/core/MIVState.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

IMPLEMENT_DYNCREATE(CMQVHistogramm, CObject)

namespace {

// The histogram's counts mapped and cleared: the fillings' own mappings share the view instead of
// opening the memory again each time. Null when it cannot be mapped.
VeskHeld<KetraVessamo::CVeskMemoryAccess> MapAndClearBins(CNDMultiDimImage& histogram) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(histogram.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (data)
        std::memset(data->GetMemoryPtr(), 0, data->GetSize());
    return data;
}

// The frame's area and the area one pixel of it covers, the frame's area over its pixels.
struct SFrameAreas {
    CQuantity frame{0, CUnit()};
    CQuantity pixel{0, CUnit()};
};

// Dimensions 0 and 1 are taken as the frame's sides. A frame of 100 x 50 pixels spanning 200 µm x
// 100 µm has an area of 20000 µm² and 4 µm² per pixel. If either dimension is missing both areas
// are a plain 0, and a frame without pixels gets a pixel area of 0 in the area's unit instead of a
// division by zero.
SFrameAreas FrameAreas(const CNDMultiDimImage& frame) {
    CNDDimensionSingle x, y;
    if (!frame.GetDimension(0, x) || !frame.GetDimension(1, y))
        return {};
    const uint32_t pixels = x.GetSize() * y.GetSize();
    const CQuantity area = GetAbsoluteSpan(x.GetRange()) * GetAbsoluteSpan(y.GetRange());
    return {area, pixels ? area / CQuantity(double(pixels), CUnit()) : CQuantity(0, area.GetUnit())};
}

} // namespace

int32_t CMQVHistogramm::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_HISTOGRAMM;
}

bool CMQVHistogramm::CountsTheGallery() const {
    auto* window = dynamic_cast<CMIVInteractionModel*>(GetImageViewer());
    return window && window->GetState().GetLayoutMode() == CMIVState::kLayoutGallery;
}

// Null means "count whole images" to ComputeResult, not a failure. An empty ROI list ends up the
// same way, and the gallery overrides ROIs that are present.
CROIs* CMQVHistogramm::GetCountedROIs(CMIVContext& context) const {
    CROIs* rois = GetMeasuredROIs(context);
    return rois && !rois->IsEmpty() && !CountsTheGallery() ? rois : nullptr;
}

// This is more than a query: when the answer is true, the open mappings are gone as well.
bool CMQVHistogramm::NeedsNewResult(CMIVContext& context, const CMQVResultHolder& result) {
    if (!HoldsFittingHistograms(context, result)) {
        // The result goes: its histograms are let go first.
        m_mappedCounts.clear();
        return true;
    }
    return false;
}

bool CMQVHistogramm::HoldsFittingHistograms(CMIVContext& context, const CMQVResultHolder& result) const {
    CNDImageCollection* analysed = context.GetStage3Collection();
    CNDImageCollection* histograms = result ? result.Get()->AsImageCollection() : nullptr;
    // The count is compared first because the loop below pairs the two collections by index.
    if (!analysed || !histograms || histograms->GetCount() != analysed->GetCount())
        return false;
    for (int32_t i = 0; i < analysed->GetCount(); ++i) {
        CNDMultiDimImage* image = SingleImageOf(analysed->GetAt(i));
        CNDMultiDimImage* histogram = GetResultImageAt(i, histograms);
        // A changed bit depth alone is enough to reject the result, since the histogram's axis has
        // to match the image's sample values. One misfit rejects the whole collection.
        if (!image || !histogram || !IsHistogramOf(*histogram, image, image->GetBitsPerSample()))
            return false;
    }
    return true;
}

bool CMQVHistogramm::CreateResult(CMIVContext& context, CMQVResultHolder& result) {
    CNDImageCollection* analysed = context.GetStage3Collection();
    if (!analysed)
        return false;
    auto* histograms = new CNDImageCollection;
    result.Reset(histograms);
    for (int32_t i = 0; i < analysed->GetCount(); ++i)
        if (CNDMultiDimImage* image = SingleImageOf(analysed->GetAt(i)))
            if (std::unique_ptr<CNDMultiDimImage> histogram =
                    CreateHistogram(image, image->GetBitsPerSample()))
                histograms->Add(histogram.release());
    return true;
}

bool CMQVHistogramm::ComputeResult(CMIVContext& context, CMQVResultHolder& result,
                                   CMIVProgressReporter* progress) {
    CNDImageCollection* analysed = context.GetStage3Collection();
    CNDImageCollection* histograms = result ? result.Get()->AsImageCollection() : nullptr;
    // Only the view's own result stays mapped after the analysis.
    const bool ownResult = result && result.Get() == GetResult();
    if (!analysed || !histograms) {
        if (ownResult)
            m_mappedCounts.clear();
        return false;
    }
    // When the context has the set but its ROIs cannot be had, the analysis fails. Going on would
    // make GetCountedROIs return null and count the whole image as if no ROI had been drawn.
    if (context.GetROISet(GetViewKind()) && !GetMeasuredROIs(context)) {
        if (ownResult)
            m_mappedCounts.clear();
        return false;
    }
    CROIs* rois = GetCountedROIs(context);
    // The gallery counts whole images, of which a running scan has taken only some frames so far.
    const std::optional<int32_t> framesTaken = CountsTheGallery() ? context.GetFramesTaken() : std::nullopt;

    // Without ROIs one pass over whole images (a null region); with them a pass per ROI adds its counts.
    std::vector<CROI*> regions{nullptr};
    if (rois)
        regions.assign(rois->begin(), rois->end());
    const int32_t channels = analysed->GetCount();
    // Each pairing of channel and region gets an equal part of the progress: 3 channels and 2 ROIs
    // give 1/6 each.
    const double share = 1.0 / double(channels * int32_t(regions.size()));
    CIToolCtrl_Progress* whole = progress ? progress->CreateProgress(1.0, false) : nullptr;
    std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> counts(size_t(std::max(channels, 0)));
    for (size_t r = 0; r < regions.size(); ++r) {
        for (int32_t i = 0; i < channels; ++i) {
            // The part is created before the histogram is tested, so a channel that is skipped
            // still takes its share.
            CIToolCtrl_Progress* part = whole ? whole->CreateSubProgress(share, false) : nullptr;
            CNDMultiDimImage* histogram = GetResultImageAt(i, histograms);
            if (!histogram)
                continue;
            // Clearing belongs to the first pass only, because later passes add to the same bins
            // and a second clearing would lose the ROIs counted before. The mapping is held in the
            // vector through all passes.
            if (r == 0)
                counts[size_t(i)] = MapAndClearBins(*histogram);
            CNDMultiDimImage* source = SingleImageOf(analysed->GetAt(i));
            if (source && framesTaken)
                FillHistogramOfFirstFrames(histogram, source, *framesTaken, part);
            else if (source)
                FillHistogram(histogram, source, regions[r], part);
        }
    }
    // Mapped until the result goes, so that the next analysis and the curves need not open them again.
    if (ownResult)
        m_mappedCounts = std::move(counts);
    return true;
}

void CMQVHistogramm::ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& histogram,
                                       CMIVContext& context, int32_t /*pane*/, int32_t /*element*/) {
    SStatisticValues values;
    if (!ComputeHistogramStatistics(&histogram, values))
        return;
    CNDImageCollection* input = context.GetCurrentStageInput();
    // The first image of the current stage supplies the pixel size for every histogram's area.
    // Without one the area row comes out as 0 without a unit.
    CNDMultiDimImage* frame = input && input->GetCount() > 0 ? SingleImageOf(input->GetAt(0)) : nullptr;
    const SFrameAreas areas = frame ? FrameAreas(*frame) : SFrameAreas{};
    // These are the positions at which ComputeHistogramStatistics leaves its values, so their
    // order matters. The rows below are listed in a different order.
    enum {
        kPixels,
        kMean,
        kVariance,
        kDeviation,
        kAverageDeviation,
        kEnergy,
        kRMS,
        kSkewness,
        kMaximum,
        kMinimum
    };
    // The count is rebuilt without a unit so that multiplying it by the pixel area keeps the unit
    // of an area.
    const CQuantity pixels(values[kPixels].GetValue(), CUnit());
    // A region with no pixel in the image (one drawn beyond it) reads its intensities as no value.
    const auto statistic = [&values](const wchar_t* name, size_t index) {
        return CParameter(name, values[index], NoValueText(values, index));
    };
    // Area is the count times the pixel area: 500 pixels of 4 µm² give 2000 µm². As a pixel inside
    // two ROIs counts twice, overlapping ROIs can give more than the area they cover.
    pools.push_back(
        {CParameter(L"# Pixel", pixels), CParameter(L"Area", areas.pixel * pixels).ReadBeside(areas.frame),
         statistic(L"Mean", kMean), statistic(L"Maximum", kMaximum), statistic(L"Minimum", kMinimum),
         statistic(L"Variance", kVariance), statistic(L"Average Deviation", kAverageDeviation),
         statistic(L"Standard Deviation", kDeviation), statistic(L"Mean Energy", kEnergy),
         statistic(L"RMS", kRMS), statistic(L"Skewness", kSkewness)});
}
