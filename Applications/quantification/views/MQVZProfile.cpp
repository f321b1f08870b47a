/*
 * Computes the profile through a stack for every ROI and the statistics listed under each curve.
 * NeedsNewResult compares checksums of images and ROIs, CreateResult lays out one collection of
 * profiles per pane, and ComputeResult fills them by image and ROI position. ComputeStatistics
 * finds its ROI again from the curve's number, so the ROI order has to be the same in all of these
 * steps.
 */
#include "Applications/quantification/views/MQVZProfile.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "Applications/quantification/views/MQVChartPanes.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/ProfileTools.h"
#include "numerics/core/Crc32.h"
#include "render3d/core/MIVContext.h"
#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/core/ROIs.h"

#include <algorithm>
#include <iterator>
#include <utility>

IMPLEMENT_DYNCREATE(CMQVZProfile, CObject)

namespace {

constexpr uint32_t kInputChecksumAspects =
    CNDAImage::kCheckSumData | CNDAImage::kCheckSumCreation | CNDAImage::kCheckSumGeometry;
constexpr int32_t kStackDimensions = 3;

// Feeds the word low byte first, so the checksum does not depend on the machine's byte order:
// 0x01020304 goes in as 04 03 02 01.
void AddWord(CCrc32& crc, uint32_t word) {
    const BYTE bytes[4] = {BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24)};
    crc.Update(bytes, sizeof bytes);
}

// Dimensions of one element do not count: 512 x 512 x 1 x 20 is a stack, while 512 x 512 x 5 x 20
// has four extended dimensions and is none.
bool IsStack(const CNDMultiDimImage& image) {
    int32_t extended = 0;
    for (int32_t d = 0; d < image.GetDimensionCount(); ++d) {
        CNDDimensionSingle dimension;
        if (image.GetDimension(d, dimension) && dimension.GetSize() > 1)
            ++extended;
    }
    return extended == kStackDimensions;
}

// The samples counted in the histogram of the image inside the ROI, or of the whole image without one.
CQuantity PixelCount(CNDMultiDimImage& image, CROI* roi) {
    std::unique_ptr<CNDMultiDimImage> histogram = CreateHistogram(&image, image.GetBitsPerSample());
    SStatisticValues values;
    if (!histogram || !FillHistogram(histogram.get(), &image, roi) ||
        !ComputeHistogramStatistics(histogram.get(), values))
        return CQuantity();
    return values[0];
}

} // namespace

int32_t CMQVZProfile::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_SUM_PROFILE;
}

CROIs* CMQVZProfile::GetROIs(CMIVContext& context) const {
    CROIs* rois = ROIsOfSet(context, GetROISetIndex());
    return rois && !rois->IsEmpty() ? rois : nullptr;
}

bool CMQVZProfile::NeedsNewResult(CMIVContext& context, const CMQVResultHolder& /*result*/) {
    const CNDImageCollection* input = context.GetCurrentStageInput();
    const CROIs* rois = ROIsOfSet(context, GetROISetIndex());
    CCrc32 crc;
    // A missing collection or ROI set enters the checksum as 0, so its appearing or vanishing
    // normally changes the result.
    AddWord(crc, input ? input->GetCheckSum(kInputChecksumAspects) : 0);
    AddWord(crc, rois ? rois->GetChecksum() : 0);
    // The new checksum is stored in the same step, so a second call without a change in between
    // returns false. The answer has to be used the first time.
    const uint32_t previous = std::exchange(m_inputChecksum, crc.GetValue());
    return m_inputChecksum != previous;
}

// A channel's image keeps the channel dimension with its one element, ahead of a series' frames when the
// channels are interleaved with them: the profiles run through the image without its dimensions of one
// element, so that their axis is the stack's and never that lone channel.
CNDAImage* CMQVZProfile::CreateResult(CMIVContext& context) {
    CROIs* rois = GetROIs(context);
    CNDMultiDimImage* source = ImageElement(context.GetStage1Collection(), 0);
    if (!rois || !source || !IsStack(*source))
        return nullptr;
    auto* result = new CNDImageCollection;
    for (int32_t pane = 0; pane < PanesFor(*this, context); ++pane) {
        auto* profiles = new CNDImageCollection;
        result->Add(profiles);
        for (int32_t roi = 0; roi < rois->GetCount(); ++roi)
            if (std::unique_ptr<CNDMultiDimImage> profile = CreateZProfileImageOfSqueezed(source))
                profiles->Add(profile.release());
    }
    return result;
}

bool CMQVZProfile::ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) {
    CMIVProgressReporter::CShare whole(progress, 1.0);
    CNDImageCollection* sources = context.GetStage1Collection();
    CROIs* rois = GetROIs(context);
    CNDImageCollection* panes = result.AsImageCollection();
    if (!sources || sources->IsEmpty() || !rois || !panes)
        return false;
    // Neither count can be zero here: the check above rejects empty sources, and GetROIs returns
    // null for an empty set. With 3 images and 2 ROIs each step is 1/6.
    const double step = 1.0 / (double(sources->GetCount()) * double(rois->GetCount()));
    // Images beyond the panes the result was made for have no curves.
    const int32_t images = std::min(sources->GetCount(), panes->GetCount());
    for (int32_t image = 0; image < images; ++image) {
        CNDMultiDimImage* source = ImageElement(sources, image);
        CNDAImage* profiles = panes->GetAt(image);
        int32_t index = 0;
        for (CROI* roi : *rois) {
            // The index advances for a null ROI as well, which keeps the following ROIs on their
            // own profiles.
            CNDMultiDimImage* profile = ImageElement(profiles, index++);
            if (roi && source && profile)
                CalculateZProfileOfSqueezed(source, profile, roi, nullptr);
            // Skipped pairs advance the progress too, since the step was worked out from all ROIs.
            whole.Advance(step);
        }
    }
    return true;
}

void CMQVZProfile::ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve,
                                     int32_t pane, int32_t element) {
    // Positions in the statistics of a profile; each extreme is followed by the place on the axis
    // where it occurs.
    enum {
        kMean = 1,
        kVariance = 2,
        kDeviation = 3,
        kAverageDeviation = 4,
        kHighest = 5,
        kHighestAt = 6,
        kLowest = 7,
        kLowestAt = 8
    };
    CMIVContext* context = ContextOf(GetImageViewer());
    CROIs* rois = context ? GetROIs(*context) : nullptr;
    // With 3 ROIs, curve 4 belongs to ROI 4 % 3 = 1. GetROIs gives null rather than an empty set,
    // so the divisor is at least 1.
    CROI* roi = rois ? *std::next(rois->begin(), element % rois->GetCount()) : nullptr;
    // The first image of each collection is used whatever the pane, so the pixel count and area of
    // a ROI are the same in every pane.
    CNDMultiDimImage* analysed = context ? ImageElement(context->GetStage3Collection(), 0) : nullptr;
    CNDMultiDimImage* input = context ? ImageElement(context->GetCurrentStageInput(), 0) : nullptr;
    // With a null ROI the samples of the whole image are counted.
    const CQuantity pixels = analysed ? PixelCount(*analysed, roi) : CQuantity();
    const CQuantity pixelArea = input ? GetPixelArea(*input) : CQuantity();

    SStatisticValues values;
    ComputeProfileStatistics(&curve, values);
    CNDDimensionSingle axis;
    curve.GetDimension(0, axis);
    CParameterPool pool;
    pool.emplace_back(L"# Pixel(ROI)", pixels);
    pool.emplace_back(L"Area", pixelArea.Multiply(pixels.GetValue()));
    pool.emplace_back(L"Length", axis.GetRange().Interpolate(1.0));
    pool.emplace_back(L"Mean Amplitude", values[kMean]);
    pool.emplace_back(L"Max. Amplitude", values[kHighest]);
    pool.emplace_back(L"Pos. Max. Ampl.", values[kHighestAt]);
    pool.emplace_back(L"Min. Amplitude", values[kLowest]);
    pool.emplace_back(L"Pos. Min. Ampl.", values[kLowestAt]);
    pool.emplace_back(L"Avg. Deviation", values[kAverageDeviation]);
    pool.emplace_back(L"Std. Deviation", values[kDeviation]);
    pool.emplace_back(L"Variance", values[kVariance]);
    // The two-point rows are added only while this pane has markers, so the number of rows in a
    // pool can vary.
    if (const std::optional<SPaneMarkers> markers = TwoPointMarkers(GetQuantificationViewer(), pane))
        AppendTwoPointRows(pool, curve, *markers);
    pools.push_back(std::move(pool));
}
