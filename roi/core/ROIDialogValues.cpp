#include "roi/core/ROIDialogValues.h"

#include <algorithm>
#include <cmath>

namespace roi_dialog_values {

namespace {

// Far below a nanometre, far above the rounding error of lengths up to metres.
constexpr double kNanometreTolerance = 1e-6;

long LinesAlong(double side, double spacing) {
    const double q = spacing > 0.0 ? side / spacing : 0.0;
    const long count = q > 10.0 ? long(15.0 - 100.0 / q) : -1 - long(-q / 2.0);
    // A side shorter than four spacings still gets one line.
    return std::max(count, 1L);
}

} // namespace

double WholeNanometreMicrons(double metres) {
    const double nanometres = metres * 1e9;
    return std::trunc(nanometres + std::copysign(kNanometreTolerance, nanometres)) * 0.001;
}

double RoundedToHundredths(double value) {
    return std::floor(value * 100.0 + 0.5) * 0.01;
}

SROIGridProposal ProposeROIGrid(double width, double height, double spacingX, double spacingY) {
    const bool alongX = width > height;
    const double longer = alongX ? width : height, other = alongX ? height : width;
    const long count = LinesAlong(longer, alongX ? spacingX : spacingY);
    SROIGridProposal proposal;
    proposal.distance = WholeNanometreMicrons(longer / count * 1e-6);
    const long otherCount = proposal.distance > 0.0 ? long(other / proposal.distance) : 0;
    proposal.countAlongX = alongX ? count : otherCount;
    proposal.countAlongY = alongX ? otherCount : count;
    return proposal;
}

} // namespace roi_dialog_values
