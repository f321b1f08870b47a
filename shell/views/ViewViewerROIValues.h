#pragma once
// The numbers the image view's ROI dialogs start from: lengths in micrometres cut to whole
// nanometres, and the grid proposed over a region.

namespace viewer_roi_values {

// Metres as micrometres, truncated to whole nanometres; a length that is a whole number of nanometres
// keeps it even when its binary form lies a little below.
double WholeNanometreMicrons(double metres);

// Along the region's longer side as many lines as its length in minimum line widths allows, at least
// one; the distance, in whole nanometres, serves both directions.
struct SROIGridProposal {
    long countAlongX = 0;
    long countAlongY = 0;
    double distance = 0.0;
};
// Lengths in micrometres.
SROIGridProposal ProposeROIGrid(double width, double height, double minimumWidthX, double minimumWidthY);

} // namespace viewer_roi_values
