#pragma once
// The measurement points of the FCS application: one point as the operator placed it, and the list of
// multi-point mode, with the views other parts take of it. Not the bleach-file record of the scan
// jobs: these points live in their own namespace.

#include "foundation/LParamValue.h"
#include "platform/classlib/CString.h"

#include <tuple>
#include <vector>

namespace FcsPoints {

struct SBleachPoint {
    // Fractions of the image's width and height.
    double x = 0.0;
    double y = 0.0;
    // The cross cursor in the viewer, as fractions.
    double xView = 0.0;
    double yView = 0.0;
    // Seconds.
    double duration = 0.0;
    // The z positioner's position when the point was added.
    double z = 0.0;
    // The 1-based z plane of the image.
    int frame = 1;
    int index = 0;
    CString name;

    friend bool operator==(const SBleachPoint&, const SBleachPoint&) = default;
};

class CSBleachPointList : public std::vector<SBleachPoint> {
public:
    using std::vector<SBleachPoint>::vector;
    friend bool operator==(const CSBleachPointList&, const CSBleachPointList&) = default;
};

// (name, x-view, y-view) of one point, as the viewer's overlay takes it.
using SViewerPoint = std::tuple<CString, double, double>;
using CViewerPointList = std::vector<SViewerPoint>;

// The points of the frame (all points for frame 0), in list order.
CViewerPointList ViewerPoints(const CSBleachPointList& points, int frame);
// "P3, frame 2".
CString PointText(const SBleachPoint& point);

} // namespace FcsPoints

extern template class TCLParamValue<FcsPoints::CSBleachPointList>;
