/*
 * Supplies the curve charts with the ratio pane, the pane count and the rows of a two-point
 * measurement. The ratio functions reach the window state through a cast of the model passed in,
 * so a null model or one of another kind simply shows no ratio. For a measurement, TwoPointMarkers
 * reads a pane's markers and AppendTwoPointRows turns them, together with the curve, into four
 * rows. Nothing is kept between calls, so a change of display or markers takes effect at the next
 * call.
 */
#include "Applications/quantification/views/MQVChartPanes.h"

#include "automation/core/Model.h"
#include "automation/core/QuantificationViewerFace.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/PhysiologyMap.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kTwoPointMeasurement = 1;

CMIVInteractionModel* WindowOf(CModel* imageViewer) {
    return dynamic_cast<CMIVInteractionModel*>(imageViewer);
}

// The raw sample at the index, read as wide as the curve stores its samples.
double RawSampleAt(const CNDMultiDimImage& curve, uint32_t index) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(curve.GetDataPointer(KetraVessamo::VeskFlushNone));
    const int32_t bits = curve.GetBitsPerSample();
    // Up to 8 bits take one byte, 9 to 16 take two, anything above takes four, so a 12-bit curve
    // is read as 16-bit samples.
    const size_t width = bits < 9 ? 1 : bits < 17 ? 2 : 4;
    // The whole sample has to lie inside the memory: index 3 at two bytes needs 8 bytes. A curve
    // that is too short or cannot be mapped reads as 0.
    if (!access || access->GetSize() < (size_t(index) + 1) * width)
        return 0;
    const BYTE* samples = access->GetMemoryPtr();
    switch (width) {
    case 1:
        return samples[index];
    case 2:
        return reinterpret_cast<const uint16_t*>(samples)[index];
    default:
        return reinterpret_cast<const uint32_t*>(samples)[index];
    }
}

// "value(position)".
CString At(const CString& value, const CQuantity& position) {
    return value + L"(" + position.Format(0, 0, 5, 2) + L")";
}

} // namespace

bool ShowsRatio(CModel* imageViewer) {
    CMIVInteractionModel* window = WindowOf(imageViewer);
    return window && (window->GetState().GetOverlayFlags() & CMIVState::kFlagRatio) != 0;
}

int32_t RatioPaneCount(CModel* imageViewer) {
    return ShowsRatio(imageViewer) ? 1 : 0;
}

void ComputeRatioPane(CModel* imageViewer, CNDAImage* result) {
    CNDImageCollection* panes = result ? result->AsImageCollection() : nullptr;
    // ShowsRatio is true only for a non-null window, which is why WindowOf is dereferenced below
    // without another test.
    if (!ShowsRatio(imageViewer) || !panes || panes->GetCount() < 2)
        return;
    const CMIVState& state = WindowOf(imageViewer)->GetState();
    CPhysMapSettings ratio;
    ratio.SetMode(int32_t(state.GetRatioMode()));
    ratio.SetLUTDescription(state.GetRatioLUT());
    ratio.ComputeProfiles(panes->GetAt(panes->GetCount() - 1), panes->GetAt(0), panes->GetAt(1));
}

int32_t PanesFor(const CMQVQuantificationChart& chart, CMIVContext& context) {
    const CNDImageCollection* analysed = context.GetStage3Collection();
    return (analysed ? analysed->GetCount() : 1) + chart.GetExtraPaneCount();
}

std::optional<SPaneMarkers> TwoPointMarkers(CModel* quantificationViewer, int32_t pane) {
    const auto* face = dynamic_cast<const CQuantificationViewerFace*>(quantificationViewer);
    if (!face || face->GetIdleQuantificationMode() != kTwoPointMeasurement)
        return std::nullopt;
    SPaneMarkers markers;
    uint8_t shown = 0;
    face->GetMarkers(markers.first, markers.second, markers.scaleStart, markers.scaleEnd, pane, shown);
    return markers;
}

void AppendTwoPointRows(CParameterPool& pool, const CNDMultiDimImage& curve, const SPaneMarkers& markers) {
    CNDDimensionSingle axis;
    // A zero scale would be a divisor below, and an axis of size 0 would make the last index wrap
    // round to the largest uint32_t.
    if (markers.scaleEnd == markers.scaleStart || !curve.GetDimension(0, axis) || axis.GetSize() == 0 ||
        !curve.GetDescription())
        return;
    const double scale = double(uint32_t(markers.scaleEnd - markers.scaleStart));
    const CQuantityRange& values = curve.GetDescription()->GetSampleDescription().GetRange();
    // The divisor is the number of sample values, not the largest one: at 8 bits it is 256, so
    // sample 128 reads the range at 0.5 and sample 255 just below its maximum.
    const double full = std::ldexp(1.0, std::clamp(curve.GetBitsPerSample(), 1, 32));
    const uint32_t last = axis.GetSize() - 1;
    auto positionAt = [&](uint32_t marker) { return axis.GetRange().Interpolate(double(marker) / scale); };
    // The marker itself serves as the sample index: on a curve of 256 samples marker 300 reads
    // sample 255, while its position is still computed from 300.
    auto valueAt = [&](uint32_t marker) {
        return values.Interpolate(RawSampleAt(curve, std::min(marker, last)) / full);
    };
    const CQuantity x1 = positionAt(markers.first), x2 = positionAt(markers.second);
    const CQuantity y1 = valueAt(markers.first), y2 = valueAt(markers.second);
    const CString unit = values.GetMaximum().GetUnitText();
    pool.emplace_back(At(unit, x1), y1);
    pool.emplace_back(At(unit, x2), y2);
    // Both differences are absolute, so they do not depend on which marker lies further along the
    // curve.
    pool.emplace_back(CString(L"d") + unit, (y2 - y1).Abs());
    pool.emplace_back(CString(L"d") + axis.GetDegreeOfFreedom().GetCode(), (x2 - x1).Abs());
}
