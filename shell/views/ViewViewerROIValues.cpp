#include "shell/views/ViewViewerROIValues.h"

#include <algorithm>
#include <cmath>

namespace viewer_roi_values {

namespace {

// Far below a nanometre, far above the rounding error of lengths up to metres.
constexpr double kNanometreTolerance = 1e-6;

long LinesAlong(double side, double minimumWidth) {
    const double q = minimumWidth > 0.0 ? side / minimumWidth : 0.0;
    const long count = q > 10.0 ? long(15.0 - 100.0 / q) : -1 - long(-q / 2.0);
    // A side shorter than four minimum widths still gets one line.
    return std::max(count, 1L);
}

} // namespace

double WholeNanometreMicrons(double metres) {
    const double nanometres = metres * 1e9;
    return std::trunc(nanometres + std::copysign(kNanometreTolerance, nanometres)) * 0.001;
}

SROIGridProposal ProposeROIGrid(double width, double height, double minimumWidthX, double minimumWidthY) {
    const bool alongX = width > height;
    const double longer = alongX ? width : height, other = alongX ? height : width;
    const long count = LinesAlong(longer, alongX ? minimumWidthX : minimumWidthY);
    SROIGridProposal proposal;
    proposal.distance = WholeNanometreMicrons(longer / count * 1e-6);
    const long otherCount = proposal.distance > 0.0 ? long(other / proposal.distance) : 0;
    proposal.countAlongX = alongX ? count : otherCount;
    proposal.countAlongY = alongX ? otherCount : count;
    return proposal;
}

} // namespace viewer_roi_values
