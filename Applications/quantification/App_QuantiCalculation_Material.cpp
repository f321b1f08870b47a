/*
 * Builds a bearing-volume curve from the shown plane and adds area values beside it.
 * CalculateImage cuts the plane, counts its samples into a cumulative histogram and turns the
 * counts into volumes by rescaling the curve's sample range, then calls EvaluateResults.
 * EvaluateResults reads nothing from the curve: it takes the areas from the input's dimensions and
 * cuts the plane again, so it can also run alone on an existing result.
 */
#include "Applications/quantification/App_QuantiCalculation_Material.h"

#include "Applications/quantification/App_QuantiCalculation_Profile.h"
#include "Applications/quantification/App_QuantiResults.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/SurfaceArea.h"

#include <algorithm>
#include <cmath>

namespace {

// The end of the dimension's range over its sample gaps; a dimension of one sample counts one gap, so
// that the volume of a single row or column stays finite.
CQuantity EndPerGap(const CNDDimensionSingle& dimension) {
    // Eleven samples ending at 10 µm give 10 gaps of 1 µm; one sample would divide by 0 without
    // the lower bound of 1.
    return dimension.GetRange().Interpolate(1.0).Divide(
        std::max<double>(double(dimension.GetSize()) - 1.0, 1.0));
}

// The number of planes over dimensions 0 and 1 of one channel.
uint64_t CountPlanes(const CImageAnalyser& image) {
    // Dimensions 0 and 1 span the plane itself, so the product starts at 1 and the loop at 2. Ten
    // slices at three times give 30, and further channels leave that number unchanged.
    uint64_t planes = 1;
    for (int32_t d = 2; d < image.GetDimensionCount(); ++d) {
        uint32_t kind = 0;
        CNDDimensionSingle dimension;
        if (image.GetDimensionDOF(d, kind) && kind != NDKind::Channel && image.FindDimension(kind, dimension))
            planes *= dimension.GetSize();
    }
    return planes;
}

} // namespace

bool CApp_QuantiCalculation_Material::GetExtraElements(std::vector<SElementDescription>& extra) {
    extra.push_back(WholeFrameElement());
    return true;
}

bool CApp_QuantiCalculation_Material::CalculateImage(const CImageAnalyser& input, uint32_t element,
                                                     uint32_t channel, CResultImageAnalyser& resultImage,
                                                     CNDLUTDescription& lut, CLSubject& values,
                                                     SQuantCalcSettings& settings) {
    if (!input.IsImageValid())
        return false;
    const std::unique_ptr<CNDMultiDimImage> plane = CreateInputPlane(input, channel, GetParameters(), &lut);
    CNDDimensionSingle x, y;
    if (!plane || !plane->GetDimension(0, x) || !plane->GetDimension(1, y))
        return false;
    const int32_t bits = plane->GetBitsPerSample();
    resultImage.Attach(CreateHistogram(plane.get(), bits));
    if (resultImage.IsImageValid() && FillCumulativeHistogram(resultImage.GetResultImage(), plane.get())) {
        const CNDSampleDescription& heights = plane->GetDescription()->GetSampleDescription();
        // The volume of one pixel over one raw height step: 8-bit heights have 255 steps, so a
        // range ending at 255 nm gives 1 nm, times the two pixel gaps.
        const CQuantity voxel = EndPerGap(x) * EndPerGap(y) *
                                heights.GetRange().Interpolate(1.0).Divide(std::ldexp(1.0, bits) - 1.0);
        CNDSampleDescription& curve = resultImage.GetResultImage()->GetDescription()->GetSampleDescription();
        // The raw counts stay untouched; only the range they are read in is multiplied, so a count
        // of N reads as N voxels of volume.
        curve.SetRange(CQuantityRange(curve.GetMinimum() * voxel, curve.GetMaximum() * voxel));
        curve.SetQuantityName(L"V");
        resultImage.GetResultImage()->SetNameAndComment(L"Volume below z", L"");
        EvaluateResults(input, channel, element, resultImage, values, settings);
    }
    return resultImage.IsImageValid();
}

bool CApp_QuantiCalculation_Material::EvaluateResults(const CImageAnalyser& input, uint32_t channel,
                                                      uint32_t /*element*/,
                                                      const CImageAnalyser& /*resultImage*/,
                                                      CLSubject& values, SQuantCalcSettings& /*settings*/) {
    uint32_t first = 0, second = 0;
    CNDDimensionSingle x, y;
    if (!input.IsImageValid() || !input.GetDimensionDOF(0, first) || !input.GetDimensionDOF(1, second) ||
        !input.FindDimension(first, x) || !input.FindDimension(second, y))
        return false;
    const CQuantity scanned = x.GetRange().GetSpan() * y.GetRange().GetSpan();
    AddResultValue(values, L"Scanned Area: A", scanned);
    // The surface is measured on a single plane, so a stack or time series ends here with the
    // scanned area as its only value, which still counts as success.
    if (CountPlanes(input) != 1)
        return true;
    CQuantity surface = PlainQuantity(0);
    const std::unique_ptr<CNDMultiDimImage> plane =
        CreateInputPlane(input, channel, GetParameters(), nullptr);
    if (plane && ComputeSurfaceArea(plane.get(), surface))
        AddResultValue(values, L"Surface Area: A´", surface);
    AddResultValue(values, L"Ratio A´ / A", surface / scanned);
    return true;
}
