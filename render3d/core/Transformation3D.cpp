#include "render3d/core/Transformation3D.h"

#include <cmath>
#include <numbers>

namespace {

C3DTransformation::Matrix Multiply(const C3DTransformation::Matrix& left,
                                   const C3DTransformation::Matrix& right) {
    C3DTransformation::Matrix product{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                product[row * 4 + column] += left[row * 4 + k] * right[k * 4 + column];
    return product;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

C3DTransformation::C3DTransformation() : m_matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

void C3DTransformation::Rotate(double degreesX, double degreesY) {
    const double cx = std::cos(Radians(degreesX));
    const double sx = std::sin(Radians(degreesX));
    const double cy = std::cos(Radians(degreesY));
    const double sy = std::sin(Radians(degreesY));
    const Matrix aboutX{1, 0, 0, 0, 0, cx, -sx, 0, 0, sx, cx, 0, 0, 0, 0, 1};
    const Matrix aboutY{cy, 0, sy, 0, 0, 1, 0, 0, -sy, 0, cy, 0, 0, 0, 0, 1};
    m_matrix = Multiply(aboutY, Multiply(aboutX, m_matrix));
}
