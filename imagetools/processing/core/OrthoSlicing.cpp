#include "imagetools/processing/core/OrthoSlicing.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<CNDDimensionSingle> ExtendedDimensions(const CNDMultiDimImage& image) {
    std::vector<CNDDimensionSingle> dimensions;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (image.GetDimension(i, dimension) && dimension.GetDegreeOfFreedom().GetKind() != NDKind::Channel &&
            dimension.GetSize() > 1)
            dimensions.push_back(dimension);
    }
    return dimensions;
}

// The step of a dimension relative to the reference step; 1 where either has no physical length or
// the units differ.
double Aspect(const CNDDimensionSingle& dimension, const CNDDimensionSingle& reference) {
    const double step = dimension.GetStepSize();
    const double referenceStep = reference.GetStepSize();
    if (step <= 0 || referenceStep <= 0 || dimension.GetLength().GetUnit() != reference.GetLength().GetUnit())
        return 1.0;
    return step / referenceStep;
}

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                product[r][c] += a[r][k] * b[k][c];
    return product;
}

// Turns about x, then y, then z.
Matrix Rotation(const std::array<double, 3>& degrees) {
    const auto radians = [](double d) { return d * std::numbers::pi / 180.0; };
    const double cx = std::cos(radians(degrees[0])), sx = std::sin(radians(degrees[0]));
    const double cy = std::cos(radians(degrees[1])), sy = std::sin(radians(degrees[1]));
    const double cz = std::cos(radians(degrees[2])), sz = std::sin(radians(degrees[2]));
    const Matrix x{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const Matrix y{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    const Matrix z{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    return Multiply(z, Multiply(y, x));
}

} // namespace

bool COrthoSlicing::IsVolume(const CNDMultiDimImage& image) {
    return ExtendedDimensions(image).size() == 3;
}

bool COrthoSlicing::SetVolume(const CNDMultiDimImage& image) {
    m_size = {0, 0, 0};
    const std::vector<CNDDimensionSingle> dimensions = ExtendedDimensions(image);
    if (dimensions.size() < 3)
        return false;
    const std::array<double, 3> box{
        double(dimensions[0].GetSize()), dimensions[1].GetSize() * Aspect(dimensions[1], dimensions[0]),
        dimensions[2].GetSize() * Aspect(dimensions[2], dimensions[0]) * m_parameters.zStretch};
    // The bounding box of the turned volume.
    const Matrix rotation = Rotation(m_parameters.angles);
    for (int r = 0; r < 3; ++r) {
        double extent = 0;
        for (int c = 0; c < 3; ++c)
            extent += std::fabs(rotation[r][c]) * box[c];
        m_size[r] = int32_t(std::lround(extent));
    }
    return true;
}
