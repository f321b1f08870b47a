/*
 * Turns the depth maps of the stage-3 collection into a cumulative height histogram whose value
 * axis is rescaled from pixel counts to volume. The result is made first as empty curves, then the
 * first curve is filled and its range multiplied by the voxel volume. The statistics read that
 * finished curve again, so they give volumes only after the rescaling. They also go back to the
 * first depth map for the areas.
 */
#include "Applications/quantification/views/MQVMaterialsVolumeCurve.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/SurfaceArea.h"
#include "render3d/core/MIVContext.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CMQVMaterialsVolumeCurve, CObject)

namespace {

// Two to the power of 8 gives the 256 height bins of the curve.
constexpr int32_t kCurveBits = 8;

CQuantity Dimensionless(double value) {
    return CQuantity(value, CUnit());
}

// The dimension's end over its steps; a single element spans the whole length.
CQuantity StepOf(const CNDMultiDimImage& image, int32_t index) {
    // A missing dimension counts as a plain factor of 1, so the voxel volume stays usable.
    // Otherwise 512 pixels have 511 steps between them, and an axis ending at 511 µm gives 1 µm
    // per step. The lower limit of 1 avoids a division by zero for a single element.
    CNDDimensionSingle dimension;
    if (!image.GetDimension(index, dimension))
        return Dimensionless(1);
    const uint32_t steps = dimension.GetSize() > 1 ? dimension.GetSize() - 1 : 1;
    return dimension.GetRange().Interpolate(1.0) / Dimensionless(double(steps));
}

// The volume one pixel's height step stands for.
CQuantity VoxelVolume(const CNDMultiDimImage& heights) {
    // The highest sample value stands for the end of the height range, hence the minus 1: 8 bits
    // give 255 levels, 16 bits 65535.
    const int32_t bits = std::clamp(heights.GetBitsPerSample(), 1, 32);
    const CQuantity levels = Dimensionless(std::ldexp(1.0, bits) - 1.0);
    const CQuantity height =
        heights.GetDescription()->GetSampleDescription().GetRange().Interpolate(1.0) / levels;
    return Dimensionless(1) * StepOf(heights, 0) * StepOf(heights, 1) * height;
}

// Reads one bin as a 32-bit count. The size test covers the whole element, so bin 255 needs at
// least 1024 bytes; a shorter or unmapped curve reads as 0.
uint32_t CountAt(const CNDMultiDimImage& curve, uint32_t bin) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(curve.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!access || access->GetSize() < (size_t(bin) + 1) * sizeof(uint32_t))
        return 0;
    return reinterpret_cast<const uint32_t*>(access->GetMemoryPtr())[bin];
}

} // namespace

CNDAImage* CMQVMaterialsVolumeCurve::CreateResult(CMIVContext& context) {
    CNDImageCollection* analysed = context.GetStage3Collection();
    if (!analysed)
        return nullptr;
    // An element that is no image, or whose histogram cannot be made, adds no curve, so the
    // collection can be shorter than the analysed one or even empty.
    auto* curves = new CNDImageCollection;
    for (int32_t i = 0; i < analysed->GetCount(); ++i)
        if (CNDMultiDimImage* image = ImageElement(analysed, i))
            if (std::unique_ptr<CNDMultiDimImage> curve = CreateHistogram(image, kCurveBits))
                curves->Add(curve.release());
    return curves;
}

bool CMQVMaterialsVolumeCurve::ComputeResult(CMIVContext& context, CNDAImage& result,
                                             CMIVProgressReporter* progress) {
    // Completed whatever the images allow.
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    CNDImageCollection* analysed = context.GetStage3Collection();
    CNDMultiDimImage* curve = ImageElement(&result, 0);
    if (analysed && curve) {
        for (int32_t i = 0; i < analysed->GetCount(); ++i) {
            CNDMultiDimImage* heights = ImageElement(analysed, i);
            if (!heights || !FillCumulativeHistogram(curve, heights))
                continue;
            // The counts themselves stay integers and only the range that gives them meaning is
            // multiplied. With a voxel of 2 µm³, a range end of 1000 becomes 2000 µm³.
            const CQuantity voxel = VoxelVolume(*heights);
            CNDSampleDescription& values = curve->GetDescription()->GetSampleDescription();
            const CQuantityRange range = values.GetRange();
            values.SetRange(CQuantityRange(voxel * range.Interpolate(0.0), voxel * range.Interpolate(1.0)));
            // The value axis and the exported column read "V" for the volume.
            values.SetQuantityName(L"V");
            curve->SetNameAndComment(L"Volume below z", curve->GetComment());
        }
    }
    return true;
}

void CMQVMaterialsVolumeCurve::ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve,
                                                 int32_t pane, int32_t /*element*/) {
    CMIVContext* context = ContextOf(GetImageViewer());
    CNDMultiDimImage* heights = context ? ImageElement(context->GetStage3Collection(), 0) : nullptr;
    // Leaves the pools as they are for further panes or without a depth map.
    if (pane != 0 || !heights)
        return;
    CParameterPool pool;
    CNDDimensionSingle x, y;
    heights->GetDimension(0, x);
    heights->GetDimension(1, y);
    const CQuantity scanned = x.GetRange().GetSpan() * y.GetRange().GetSpan();
    pool.emplace_back(L"Scanned Area: A", scanned);
    CQuantity surface = Dimensionless(0);
    const bool measured = ComputeSurfaceArea(heights, surface);
    if (measured)
        pool.emplace_back(L"Surface Area: A´", surface);
    // The row is present even without a measured surface or with an empty scan area; it then shows
    // 0 instead of dividing by zero.
    pool.emplace_back(L"Ratio A´/A",
                      measured && scanned.GetValue() != 0 ? surface / scanned : Dimensionless(0));

    // Each step below yields nothing if the one before did, so the volume rows appear only when
    // both markers could be read and placed on the curve.
    const std::optional<SMarkers> markers = IsTwoPointMeasurement() ? ReadMarkers() : std::nullopt;
    CNDDimensionSingle bins;
    curve.GetDimension(0, bins);
    const std::optional<double> first = markers ? MarkerFraction(*markers, markers->first) : std::nullopt;
    const std::optional<double> second = markers ? MarkerFraction(*markers, markers->second) : std::nullopt;
    if (first && second && bins.GetSize() > 0) {
        const CQuantityRange& values = curve.GetDescription()->GetSampleDescription().GetRange();
        const double full = std::ldexp(1.0, std::clamp(curve.GetBitsPerSample(), 1, 32));
        // A marker past the end uses the last bin: position 300 of 256 bins reads bin 255. The
        // count then becomes a fraction of the value range, so on a 32-bit curve 2^30 gives the
        // volume a quarter of the way along it.
        auto volumeAt = [&](uint32_t position) {
            const uint32_t bin = std::min(position, bins.GetSize() - 1);
            return values.Interpolate(double(CountAt(curve, bin)) / full);
        };
        const CQuantity z1 = bins.GetRange().Interpolate(*first);
        const CQuantity z2 = bins.GetRange().Interpolate(*second);
        const CQuantity v1 = volumeAt(markers->first);
        const CQuantity v2 = volumeAt(markers->second);
        CString name;
        name.Format(L"V(z<=%s)", FormatQuantity(z1).GetString());
        pool.emplace_back(name, v1);
        name.Format(L"V(z<=%s)", FormatQuantity(z2).GetString());
        pool.emplace_back(name, v2);
        // Absolute differences, so the order in which the markers were set does not matter.
        pool.emplace_back(L"dV", (v2 - v1).Abs());
        pool.emplace_back(L"dz", (z2 - z1).Abs());
    }
    pools.push_back(std::move(pool));
}
