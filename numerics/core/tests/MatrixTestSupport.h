/*
 * Copies matrices element by element between the two libraries, so neither side depends on the
 * storage order of the other, and supplies repeatable random input and a largest-difference
 * measure for the comparisons.
 */
#pragma once
// Conversions between CLMatrix and the independent library the tests compare against, and seeded
// random matrices.

#include "foundation/LMatrix.h"

#include <Eigen/Dense>

#include <cstdint>
#include <random>

namespace matrix_test {

inline Eigen::MatrixXd ToEigen(const CLMatrix<double>& m) {
    Eigen::MatrixXd e(m.GetRows(), m.GetColumns());
    for (int32_t c = 0; c < m.GetColumns(); ++c)
        for (int32_t r = 0; r < m.GetRows(); ++r)
            e(r, c) = m(r, c);
    return e;
}

inline CLMatrix<double> FromEigen(const Eigen::MatrixXd& e) {
    CLMatrix<double> m;
    m.Create(int32_t(e.rows()), int32_t(e.cols()));
    for (int32_t c = 0; c < m.GetColumns(); ++c)
        for (int32_t r = 0; r < m.GetRows(); ++r)
            m(r, c) = e(r, c);
    return m;
}

inline Eigen::MatrixXd RandomEigen(int rows, int columns, uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Eigen::MatrixXd e(rows, columns);
    // The fill order is part of the result: swapping the loops would give a different matrix for
    // the same seed.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            e(r, c) = value(generator);
    return e;
}

inline CLMatrix<double> RandomSymmetric(int n, uint32_t seed) {
    const Eigen::MatrixXd e = RandomEigen(n, n, seed);
    // Adding the transpose makes mirrored entries exactly equal, because each pair sums the same
    // two numbers. Entries lie within -2 to 2.
    return FromEigen(e + e.transpose());
}

inline double MaxDifference(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
    // Both matrices must have the same shape and at least one element.
    return (a - b).cwiseAbs().maxCoeff();
}

} // namespace matrix_test
