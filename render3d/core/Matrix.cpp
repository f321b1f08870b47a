/*
 * Builds and applies 4 x 4 transforms for points. Scale, Translate, the rotations and PermuteAxes
 * each fill a fresh identity with their own elements and pass it to Multiply, the one place where
 * matrices are combined. Invert and Transform read the accumulated result. Sums are formed in
 * double and stored as float, while Invert works in float throughout.
 */
#include "render3d/core/Matrix.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kDegreesToRadians = 0.017453292519944444;

// The identity with the rotation's sine and cosine at the four places.
CMatrix Rotation(double degrees, int cosA, int sinA, int minusSin, int cosB) {
    const double radians = degrees * kDegreesToRadians;
    CMatrix rotation = CMatrix::Identity();
    rotation[cosA] = float(std::cos(radians));
    rotation[sinA] = float(std::sin(radians));
    rotation[minusSin] = float(-std::sin(radians));
    rotation[cosB] = float(std::cos(radians));
    return rotation;
}

} // namespace

void CMatrix::SetIdentity() {
    m.fill(0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void CMatrix::Multiply(const CMatrix& b) {
    // Collected apart because every element of m is read for several sums, and b may be this very
    // matrix. The storage is multiplied row by row, which in column-major reading puts b on the
    // left: Translate(1, 0, 0) and then Scale(2, 2, 2) give m[12] = 1 * 2 = 2.
    std::array<float, 16> product{};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            double sum = 0.0;
            for (int l = 0; l < 4; ++l)
                sum += double(m[size_t(r * 4 + l)]) * b.m[size_t(l * 4 + k)];
            product[size_t(r * 4 + k)] = float(sum);
        }
    m = product;
}

void CMatrix::Scale(double sx, double sy, double sz) {
    CMatrix scale = Identity();
    scale[0] = float(sx);
    scale[5] = float(sy);
    scale[10] = float(sz);
    Multiply(scale);
}

void CMatrix::Translate(double tx, double ty, double tz) {
    CMatrix translation = Identity();
    translation[12] = float(tx);
    translation[13] = float(ty);
    translation[14] = float(tz);
    Multiply(translation);
}

void CMatrix::RotateX(double degrees) {
    Multiply(Rotation(degrees, 5, 6, 9, 10));
}

void CMatrix::RotateY(double degrees) {
    Multiply(Rotation(degrees, 0, 8, 2, 10));
}

void CMatrix::RotateZ(double degrees) {
    Multiply(Rotation(degrees, 0, 1, 4, 5));
}

void CMatrix::PermuteAxes(int i1, int i2, int i3, int i4) {
    CMatrix permutation = Identity();
    const int axes[4] = {i1, i2, i3, i4};
    for (int k = 1; k <= 4; ++k) {
        const int source = axes[k - 1];
        if (source < 1 || source > 4)
            continue;
        // Row k - 1 loses its identity element before the new one is set. With axes 2, 1, 3, 4 the
        // point (5, 7, 9, 1) becomes (7, 5, 9, 1).
        for (int column = 0; column < 4; ++column)
            permutation[column * 4 + k - 1] = 0.0f;
        permutation[(source - 1) * 4 + k - 1] = 1.0f;
    }
    Multiply(permutation);
}

bool CMatrix::Invert() {
    float rows[4][8];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) {
            // Gauss-Jordan elimination on the matrix with the identity to its right; whatever
            // turns the left half into the identity turns the right half into the inverse.
            rows[k][c] = m[size_t(c * 4 + k)];
            rows[k][c + 4] = c == k ? 1.0f : 0.0f;
        }
    for (int j = 0; j < 4; ++j) {
        // The largest candidate rises to the pivot place, neighbours compared from the bottom up.
        for (int k = 3; k > j; --k)
            if (std::fabs(rows[k][j]) > std::fabs(rows[k - 1][j]))
                std::swap(rows[k], rows[k - 1]);
        // Only a pivot of exactly zero counts as singular. m is still untouched here, since the
        // work is done on the copy.
        if (rows[j][j] == 0.0f)
            return false;
        for (int k = j + 1; k < 4; ++k) {
            const float factor = rows[k][j] / rows[j][j];
            for (int c = 0; c < 8; ++c)
                rows[k][c] -= factor * rows[j][c];
        }
    }
    for (int j = 3; j >= 0; --j) {
        const float pivot = rows[j][j];
        for (int c = 0; c < 8; ++c)
            rows[j][c] /= pivot;
        // Going from the last row up, row j already has zeros right of its pivot, so this clears
        // column j above it without disturbing finished columns.
        for (int k = 0; k < j; ++k) {
            const float factor = rows[k][j];
            for (int c = 0; c < 8; ++c)
                rows[k][c] -= factor * rows[j][c];
        }
    }
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c)
            m[size_t(c * 4 + k)] = rows[k][c + 4];
    return true;
}

CMatrix::Vector4 CMatrix::Transform(const Vector4& v) const {
    Vector4 out{};
    for (int r = 0; r < 4; ++r) {
        // The result is not divided by its fourth component. An input whose fourth component is 0
        // ignores the translation.
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
            sum += double(m[size_t(k * 4 + r)]) * v[size_t(k)];
        out[size_t(r)] = float(sum);
    }
    return out;
}
