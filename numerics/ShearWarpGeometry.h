#pragma once
// The shear-warp factorization of a view matrix: the object axes permuted so that the principal axis
// (the one closest to the view direction) comes third, a shear that moves each slice along it
// parallel to itself, and the 2-D warp of the sheared image into the final one. Points are column
// vectors (image point = M · object point); axes are numbered 1 ... 3.

#include "render3d/core/Matrix.h"

#include <array>
#include <cstdint>

class CShearWarpGeometry {
public:
    CShearWarpGeometry() { SetViewMatrix(CMatrix::Identity()); }

    void SetViewMatrix(const CMatrix& view);
    const CMatrix& GetViewMatrix() const { return m_view; }
    const CMatrix& GetPermutedViewMatrix() const { return m_permuted; }
    const CMatrix& GetInverseWarp() const { return m_inverseWarp; }

    // The slice axis, the first and second in-slice axes, and whether the view direction's component
    // along the slice axis is not negative.
    int GetSliceAxis() const { return m_axes[0]; }
    int GetFirstAxis() const { return m_axes[1]; }
    int GetSecondAxis() const { return m_axes[2]; }
    bool IsFrontToBack() const { return m_front; }
    // Where object axes 1, 2, 3 stand among (first in-slice, second in-slice, slice axis), 1 ... 3.
    std::array<int, 3> GetAxisPositions() const;
    double GetShearX() const { return m_sx; }
    double GetShearY() const { return m_sy; }
    // The offset of the slice at shear parameter t.
    std::array<double, 2> GetShearOffsets(double t) const { return {t * m_sx, t * m_sy}; }
    // Rows 1 and 2 of the inverse warp: final (x, y, 1) to intermediate (u, v).
    std::array<std::array<double, 3>, 2> GetWarpRows() const;
    double GetRayLength() const { return m_rayLength; }

private:
    void Factorize();

    CMatrix m_view;
    CMatrix m_permuted;
    CMatrix m_permutation;
    CMatrix m_inverseWarp;
    double m_sx = 0.0;
    double m_sy = 0.0;
    double m_rayLength = 0.0;
    std::array<int, 3> m_axes{3, 1, 2};
    bool m_front = true;
};

// The element in row r and column c (1-based) of a matrix.
inline float MatrixAt(const CMatrix& m, int r, int c) {
    return m[(c - 1) * 4 + (r - 1)];
}
inline void SetMatrixAt(CMatrix& m, int r, int c, double value) {
    m[(c - 1) * 4 + (r - 1)] = float(value);
}
