#pragma once
// The x and y calibration factors of a zoom from two measured lines: each line's extents in x and y
// (micrometres, as the image's voxel sizes give them) and its true length; the factors scale the
// extents so that both lines take their true lengths.

namespace xyz_calibration {

struct SLine {
    // Absolute extents in micrometres; 0 for a line without extent in that direction.
    double x = 0.0, y = 0.0;
    // The true length in micrometres.
    double length = 0.0;
};

struct SFactors {
    enum class EOutcome { kSolved, kParallel, kNoSolution };
    EOutcome outcome = EOutcome::kSolved;
    // Solved: both factors. Parallel: 1.0, or the factor the first line alone determines.
    // No solution: 1.0 for both, to be stored by nobody.
    double x = 1.0, y = 1.0;
};

SFactors Solve(const SLine& first, const SLine& second);

} // namespace xyz_calibration
