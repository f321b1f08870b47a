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

// Which line of the first two dimensions a line separation keeps; elements are counted from 1.
struct S1DLineSeparationParameters {
    // True: one row (one element of the second dimension); false: one column (of the first).
    bool rowMode = false;
    int32_t column = 1;
    int32_t row = 1;
};

// Cuts one column or row out of every image of its source, over all their other dimensions. Its run,
// through the separation tool, is registered under this class name by the image-tool library; its
// members stay inline so that callers link only this configured base.
class CNDILToolCP1DLineSeparation : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCP1DLineSeparation";

    void SetParameters(const S1DLineSeparationParameters& parameters) { m_parameters = parameters; }
    const S1DLineSeparationParameters& GetParameters() const { return m_parameters; }
    // A source collection holding at least one image.
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    using CNDILToolCP::Run;
    bool Run() { return RunWithImageKind(kTargetCollection); }
    // The image kind goes to the separation tool unchanged.
    bool RunWithImageKind(int32_t imageKind) { return Run(imageKind); }

    // The result keeps only its dimensions of more than one element.
    bool m_squeeze = false;

protected:
    S1DLineSeparationParameters m_parameters;
};
