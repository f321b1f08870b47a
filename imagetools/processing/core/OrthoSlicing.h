#pragma once
// Orthogonal sections of a volume: the geometry of the turned volume and the tools that cut sections and
// single rows or columns, as the viewer sets them up. The processing-tools issue implements and registers
// the tools under these class names.

#include "imagetools/framework/core/NDILToolCP.h"

#include <array>
#include <cstdint>

class CNDMultiDimImage;

// How a section is cut from a volume.
struct SOrthoSlicingParameters {
    // Turns about the x, y and z axes, in degrees.
    std::array<double, 3> angles{};
    // Scales the volume's z on top of its voxels' own aspect.
    double zStretch = 1.0;
    // 0 the x-y plane, 1 the z-y plane, 2 the x-z plane.
    int32_t section = 0;
    // Of the section plane from the volume's centre, in output pixels.
    double depthOffset = 0.0;
    int32_t width = 512;
    int32_t height = 512;
};

// The extents, in output pixels of the volume's x step, of a volume turned by the parameters' angles and
// scaled to the aspect of its voxels.
class COrthoSlicing {
public:
    void SetParameters(const SOrthoSlicingParameters& parameters) { m_parameters = parameters; }
    // The first three dimensions other than the channels that hold more than one element are the
    // volume's x, y and z; false, with extents of 0, when the image has fewer.
    bool SetVolume(const CNDMultiDimImage& image);
    int32_t GetSizeX() const { return m_size[0]; }
    int32_t GetSizeY() const { return m_size[1]; }
    int32_t GetSizeZ() const { return m_size[2]; }

    // Exactly three such dimensions.
    static bool IsVolume(const CNDMultiDimImage& image);

private:
    SOrthoSlicingParameters m_parameters;
    std::array<int32_t, 3> m_size{};
};

// Cuts one section out of every volume of its source into its target, one image per source image.
class CNDILToolCPOrthoSlicing : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPOrthoSlicing";

    SOrthoSlicingParameters m_parameters;
};

// Cuts one column (direction 0) or row (direction 1) out of every image of its source.
class CNDILToolCP1DLineSeparation : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCP1DLineSeparation";

    int32_t m_direction = 0;
    // 1-based: 1 is the first column or row.
    int32_t m_position = 1;
    // The result keeps only the dimension along the line.
    bool m_squeeze = false;
};
