#pragma once
// The geometry of a volume turned by three angles: the matrix that scales it to the aspect of its voxels
// (with a z stretch) and turns it, and the extents of the turned volume. The slicing tool, the
// sectioning view and the orthogonal-section strategy size and place turned volumes with it.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "render3d/core/Matrix.h"

#include <array>
#include <cstdint>
#include <utility>

class CVolumeRotation {
public:
    // Angles in degrees; the stretch multiplies the z voxel aspect.
    void SetParameters(double angleX, double angleY, double angleZ, double zStretch);
    // Valid when the image has at least its first two spatial axes; true when its x, y and z ranges
    // could be read (an absent axis counts as one element).
    bool SetImage(const CNDMultiDimImage* image);
    bool IsValid() const;
    // Scale by the voxel aspects, then turn about z, y and x; the identity when not valid.
    CMatrix GetMatrix() const;
    // The largest absolute coordinate along each axis of the turned corners (±nx, ±ny, ±nz); false and
    // 0 when not valid or an extent is not positive.
    bool GetExtents(double& ex, double& ey, double& ez) const;
    // The extents over the largest of them; 1, 1, 1 when there are none.
    void GetRelativeExtents(double& ex, double& ey, double& ez) const;
    // The extents rounded half away from zero, at least 1.
    bool GetIntegerExtents(uint32_t& ex, uint32_t& ey, uint32_t& ez) const;

    // x, y and z in the order the image stores them, and their (stride, size) in samples.
    const std::array<uint32_t, 3>& GetSpatialOrder() const { return m_spatialOrder; }
    const std::array<std::pair<uint32_t, uint32_t>, 3>& GetRanges() const { return m_ranges; }

    // The image has x, y and z, with more than one plane along z.
    static bool IsVolume(const CNDMultiDimImage& image);

private:
    std::array<double, 3> m_angles{};
    double m_zStretch = 1.0;
    CImageAnalyser m_analyser;
    std::array<uint32_t, 3> m_spatialOrder{};
    std::array<std::pair<uint32_t, uint32_t>, 3> m_ranges{{{0, 1}, {0, 1}, {0, 1}}};
    bool m_valid = false;
};
