/*
 * Picks the points of one z plane for the viewer's overlay and builds a point's display text.
 */
#include "Applications/fcs/FcsPoints.h"

// The one instantiation that the header's extern declaration relies on.
template class TCLParamValue<FcsPoints::CSBleachPointList>;

namespace FcsPoints {

CViewerPointList ViewerPoints(const CSBleachPointList& points, int frame) {
    CViewerPointList view;
    for (const SBleachPoint& point : points)
        if (frame == 0 || point.frame == frame)
            view.emplace_back(point.name, point.xView, point.yView);
    return view;
}

CString PointText(const SBleachPoint& point) {
    CString text;
    text.Format(L"%s, frame %d", point.name.GetString(), point.frame);
    return text;
}

} // namespace FcsPoints
