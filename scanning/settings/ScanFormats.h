#pragma once
// Rules on the scan formats that the controller offers: how a line mode (fewer than two scanned
// dimensions) sees them, how a format is fitted after the scan mode changed, and the format's ratio.

#include "devices/logical/DrvScanCtrlDevice.h"

namespace scan_formats {

// A line mode has no second scanned dimension: every height becomes 0 and each width stays once, the
// first of equal pairs kept. Answers the new last index (-1 for an empty list).
int32_t ReduceToLineFormats(CScanFormatList& formats);
// The height that fits the offered formats: the current one when (width, height) is offered or no
// offered format has the width, else the height of the last offered format with the width.
LONG FitHeight(LONG width, LONG height, const CScanFormatList& offered);
// Width over height in whole numbers, 0.0 for a height of 0.
double FormatRatio(LONG width, LONG height);

} // namespace scan_formats
