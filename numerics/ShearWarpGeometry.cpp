/*
 * Splits a view matrix into a shear of the slices and a 2-D warp. SetViewMatrix stores the matrix
 * and runs Factorize, which finds the ray direction, picks the slice axis by it and derives the
 * shears and the inverse warp. The getters hand out these results, which belong to the matrix set
 * last.
 */
#include "numerics/ShearWarpGeometry.h"

#include <cmath>

namespace {

// r1 × r2 of the matrix's first two rows (upper-left 3 × 3 block).
std::array<double, 3> RowCross(const CMatrix& m) {
    const auto e = [&](int r, int c) { return double(MatrixAt(m, r, c)); };
    return {e(1, 2) * e(2, 3) - e(1, 3) * e(2, 2), e(1, 3) * e(2, 1) - e(1, 1) * e(2, 3),
            e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)};
}

} // namespace

void CShearWarpGeometry::SetViewMatrix(const CMatrix& view) {
    m_view = view;
    Factorize();
}

void CShearWarpGeometry::Factorize() {
    const std::array<double, 3> d = RowCross(m_view);
    const double largest = std::fmax(std::fabs(d[0]), std::fmax(std::fabs(d[1]), std::fabs(d[2])));
    // z first, then x: ties go to the lower-numbered test.
    if (largest == std::fabs(d[2])) {
        m_axes = {3, 1, 2};
        m_front = d[2] >= 0.0;
    } else if (largest == std::fabs(d[0])) {
        m_axes = {1, 2, 3};
        m_front = d[0] >= 0.0;
    } else if (largest == std::fabs(d[1])) {
        m_axes = {2, 3, 1};
        m_front = d[1] >= 0.0;
    } else {
        m_axes = {3, 1, 2};
    }
    // P · p = (p_b, p_c, p_a, 1).
    m_permutation = CMatrix();
    SetMatrixAt(m_permutation, 1, m_axes[1], 1.0);
    SetMatrixAt(m_permutation, 2, m_axes[2], 1.0);
    SetMatrixAt(m_permutation, 3, m_axes[0], 1.0);
    SetMatrixAt(m_permutation, 4, 4, 1.0);
    m_permuted = m_permutation;
    m_permuted.Invert();
    m_permuted.Multiply(m_view);

    CMatrix inverse = m_permuted;
    if (inverse.Invert()) {
        // One unit of view depth carried back into the volume; a view that only stretches depth by
        // 2 gives a length of 0.5.
        const CMatrix::Vector4 p = inverse.Transform({0.0f, 0.0f, 1.0f, 1.0f});
        const double w = p[3] != 0.0f ? p[3] : 1.0;
        m_rayLength =
            std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]) / std::fabs(w);
    }
    const std::array<double, 3> dp = RowCross(m_permuted);
    if (dp[2] != 0.0) {
        // The shear cancels the ray's sideways drift per slice, so rays meet the sheared slices at
        // right angles. A direction of (0.5, 0, 0.866) gives a shear of -0.577 in x.
        m_sx = -dp[0] / dp[2];
        m_sy = -dp[1] / dp[2];
    }
    const auto e = [&](int r, int c) { return double(MatrixAt(m_permuted, r, c)); };
    // The slice at coordinate 0 is not shifted, so the slice axis column can be dropped. The
    // matrix maps intermediate to final points until Invert turns it round.
    m_inverseWarp = CMatrix::Identity();
    SetMatrixAt(m_inverseWarp, 1, 1, e(1, 1));
    SetMatrixAt(m_inverseWarp, 1, 2, e(1, 2));
    SetMatrixAt(m_inverseWarp, 1, 3, e(1, 4));
    SetMatrixAt(m_inverseWarp, 2, 1, e(2, 1));
    SetMatrixAt(m_inverseWarp, 2, 2, e(2, 2));
    SetMatrixAt(m_inverseWarp, 2, 3, e(2, 4));
    m_inverseWarp.Invert();
}

// The inverse of m_axes: slice axis 1 with in-slice axes 2 and 3 gives {3, 1, 2}.
std::array<int, 3> CShearWarpGeometry::GetAxisPositions() const {
    std::array<int, 3> positions{};
    positions[size_t(m_axes[1] - 1)] = 1;
    positions[size_t(m_axes[2] - 1)] = 2;
    positions[size_t(m_axes[0] - 1)] = 3;
    return positions;
}

std::array<std::array<double, 3>, 2> CShearWarpGeometry::GetWarpRows() const {
    std::array<std::array<double, 3>, 2> rows{};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            rows[size_t(r)][size_t(c)] = MatrixAt(m_inverseWarp, r + 1, c + 1);
    return rows;
}
