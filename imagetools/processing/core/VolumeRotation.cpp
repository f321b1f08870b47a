/*
 * Builds a scale-and-turn matrix from the angles, the z stretch and the image's voxel aspects, and
 * measures the turned volume with it. Without a valid image the matrix is the identity and the
 * plain extents are 0, while the relative and integer forms fall back to 1. The matrix is not
 * cached but rebuilt on request, so parameters and image can be set in either order.
 */
#include "imagetools/processing/core/VolumeRotation.h"

#include <algorithm>
#include <cmath>

void CVolumeRotation::SetParameters(double angleX, double angleY, double angleZ, double zStretch) {
    m_angles = {angleX, angleY, angleZ};
    m_zStretch = zStretch;
}

bool CVolumeRotation::SetImage(const CNDMultiDimImage* image) {
    m_analyser.SetImage(image);
    m_valid = m_analyser.GetSpatialDOFOrder(m_spatialOrder, 2);
    // Reset first, so that no sizes of an earlier image remain.
    m_ranges = {{{0, 1}, {0, 1}, {0, 1}}};
    return m_valid && m_analyser.GetXYZRanges(m_ranges, 2);
}

bool CVolumeRotation::IsValid() const {
    return m_valid && m_analyser.IsImageValid();
}

CMatrix CVolumeRotation::GetMatrix() const {
    CMatrix matrix = CMatrix::Identity();
    if (!IsValid())
        return matrix;
    std::array<double, 3> aspects{1.0, 1.0, 1.0};
    m_analyser.GetVoxelAspectRatios(m_spatialOrder, aspects);
    // Scaling comes before the turns so that the angles apply to the volume in its true
    // proportions.
    matrix.Scale(aspects[0], aspects[1], aspects[2] * m_zStretch);
    matrix.RotateZ(m_angles[2]);
    matrix.RotateY(m_angles[1]);
    matrix.RotateX(m_angles[0]);
    return matrix;
}

bool CVolumeRotation::GetExtents(double& ex, double& ey, double& ez) const {
    ex = ey = ez = 0.0;
    if (!IsValid())
        return false;
    const CMatrix matrix = GetMatrix();
    // With equal aspects and no turn, sizes 100, 50, 20 come back unchanged as extents. A 45
    // degree turn about z makes x and y both about 106.07, that is 150 times 0.7071.
    const auto nx = float(m_ranges[0].second), ny = float(m_ranges[1].second), nz = float(m_ranges[2].second);
    // The other four corners mirror these through the centre.
    const CMatrix::Vector4 corners[] = {
        {nx, ny, nz, 0}, {-nx, ny, nz, 0}, {nx, -ny, nz, 0}, {nx, ny, -nz, 0}};
    std::array<double, 3> extents{};
    for (const CMatrix::Vector4& corner : corners) {
        const CMatrix::Vector4 turned = matrix.Transform(corner);
        for (size_t axis = 0; axis < 3; ++axis)
            extents[axis] = std::max(extents[axis], double(std::fabs(turned[axis])));
    }
    if (*std::min_element(extents.begin(), extents.end()) <= 0.0)
        return false;
    ex = extents[0];
    ey = extents[1];
    ez = extents[2];
    return true;
}

void CVolumeRotation::GetRelativeExtents(double& ex, double& ey, double& ez) const {
    if (!GetExtents(ex, ey, ez)) {
        ex = ey = ez = 1.0;
        return;
    }
    // Successful extents are all above 0, so the division is defined.
    const double largest = std::max({ex, ey, ez});
    ex /= largest;
    ey /= largest;
    ez /= largest;
}

bool CVolumeRotation::GetIntegerExtents(uint32_t& ex, uint32_t& ey, uint32_t& ez) const {
    double x = 0, y = 0, z = 0;
    // On failure the zeros become 1, so the sizes stay usable and only the return value tells.
    const bool found = GetExtents(x, y, z);
    const auto size = [](double extent) { return uint32_t(std::max(1.0, std::round(extent))); };
    ex = size(x);
    ey = size(y);
    ez = size(z);
    return found;
}

// A stack with a single z plane does not count as a volume.
bool CVolumeRotation::IsVolume(const CNDMultiDimImage& image) {
    const CImageAnalyser analyser(&image);
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges{};
    return analyser.GetXYZRanges(ranges, 3) && ranges[2].second > 1;
}
