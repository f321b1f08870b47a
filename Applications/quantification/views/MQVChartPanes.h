#pragma once
// What the curve charts share: the ratio pane that the image window's ratio display adds after the
// image panes, the number of panes a calculation makes its result for, and the rows of a two-point
// measurement on a curve.

#include "Applications/core/QuantificationViews.h"

#include <optional>

class CModel;

// Whether the image window shows its ratio display.
bool ShowsRatio(CModel* imageViewer);
// One pane while the window shows its ratio display, else none.
int32_t RatioPaneCount(CModel* imageViewer);
// The ratio of the result's first two elements into its last one, calibrated as the window's ratio
// display; nothing unless the window shows its ratio and the result is a collection.
void ComputeRatioPane(CModel* imageViewer, CNDAImage* result);
// The panes a result is made for: one per analysed image of the context (one without that stage) and
// the chart's extra panes.
int32_t PanesFor(const CMQVQuantificationChart& chart, CMIVContext& context);

// The operator's two markers of a pane on the scale from scaleStart to scaleEnd.
struct SPaneMarkers {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t scaleStart = 0;
    uint32_t scaleEnd = 0;
};
// The pane's markers while the quantification window measures between two points; none otherwise.
std::optional<SPaneMarkers> TwoPointMarkers(CModel* quantificationViewer, int32_t pane);
// The curve's values at both markers, named by their positions, and the differences in value and
// position. The positions take the unlimited fraction of the scale, the values the sample at the
// marker or the last one. Nothing on a scale of no length or for a curve without samples.
void AppendTwoPointRows(CParameterPool& pool, const CNDMultiDimImage& curve, const SPaneMarkers& markers);
