/*
 * Solves (x extent / x factor)^2 + (y extent / y factor)^2 = length^2 for two lines at once. Lines
 * along an axis give one factor directly, which then yields the other; two oblique lines need the
 * full elimination. A solved result passes a final check before it is returned.
 */
#include "dialogs/XYZCalibrationFactors.h"

#include <cmath>

namespace xyz_calibration {

namespace {

double Square(double value) {
    return value * value;
}

// The other factor of a line, when one is known: extent / sqrt(length^2 - (known extent / known)^2).
double Other(double extent, double length, double knownExtent, double known) {
    // With extent 3, length 5 and a known part of 8 / 2 = 4 this gives sqrt(9 / (25 - 16)) = 1.
    return std::sqrt(Square(extent) / (Square(length) - Square(knownExtent) / Square(known)));
}

} // namespace

SFactors Solve(const SLine& first, const SLine& second) {
    using EOutcome = SFactors::EOutcome;
    const double a1 = first.x, b1 = first.y, l1 = first.length;
    const double a2 = second.x, b2 = second.y, l2 = second.length;
    SFactors factors;
    if (a1 == 0.0) {
        factors.y = b1 / l1;
        if (b2 == 0.0)
            factors.x = a2 / l2;
        else if (a2 == 0.0)
            factors.outcome = EOutcome::kParallel;
        else
            factors.x = Other(a2, l2, b2, factors.y);
    } else if (b1 == 0.0) {
        factors.x = a1 / l1;
        if (a2 == 0.0)
            factors.y = b2 / l2;
        else if (b2 == 0.0)
            factors.outcome = EOutcome::kParallel;
        else
            factors.y = Other(b2, l2, a2, factors.x);
    } else if (a2 == 0.0) {
        factors.y = b2 / l2;
        factors.x = Other(a1, l1, b1, factors.y);
    } else if (b2 == 0.0) {
        factors.x = a2 / l2;
        factors.y = Other(b1, l1, a1, factors.x);
    } else if (a2 / b2 == a1 / b1) {
        factors.outcome = EOutcome::kParallel;
    } else {
        // Eliminates y, and the next statement eliminates x. Lines (3, 8) and (4, 6), both of
        // length 5, give x = 1 and y = 2; numerator and denominator may both be negative.
        factors.x = std::sqrt((Square(a1) - Square(a2) * Square(b1) / Square(b2)) /
                              (Square(l1) - Square(l2) * Square(b1) / Square(b2)));
        factors.y = std::sqrt((Square(b2) - Square(a2) * Square(b1) / Square(a1)) /
                              (Square(l2) - Square(l1) * Square(a2) / Square(a1)));
    }
    // Lengths that no pair of factors gives (roots of negatives, divisions by 0) leave nothing to store.
    const auto usable = [](double factor) { return std::isfinite(factor) && factor > 0.0; };
    if (factors.outcome == EOutcome::kSolved && !(usable(factors.x) && usable(factors.y)))
        return {EOutcome::kNoSolution, 1.0, 1.0};
    return factors;
}

} // namespace xyz_calibration
