#pragma once
// The numbers the ROI properties and grid dialogs start from: lengths in micrometres cut to whole
// nanometres or rounded to hundredths, and the grid proposed over a region.

namespace roi_dialog_values {

// Metres as micrometres, truncated to whole nanometres; a length that is a whole number of nanometres
// keeps it even when its binary form lies a little below.
double WholeNanometreMicrons(double metres);
// Half up to two decimals.
double RoundedToHundredths(double value);

// Along the region's longer side as many lines as its length in line spacings allows, at least one;
// the distance, in whole nanometres, serves both directions.
struct SROIGridProposal {
    long countAlongX = 0;
    long countAlongY = 0;
    double distance = 0.0;
};
// Lengths in micrometres.
SROIGridProposal ProposeROIGrid(double width, double height, double spacingX, double spacingY);

} // namespace roi_dialog_values
