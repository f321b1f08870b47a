#pragma once
// Oblique sections of volumes: the slicers that resample one plane of a volume by nearest neighbour,
// and the tool that cuts such a plane out of every x-y-z volume of its source images. The tools that
// cut single rows or columns are declared here as well.

#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/core/VolumeRotation.h"
#include "render3d/core/Matrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class CNDMultiDimImage;

// How a section is cut from a volume.
struct SOrthoSlicingParameters {
    // Turns about the x, y and z axes, in degrees.
    std::array<double, 3> angles{};
    // Scales the volume's z on top of its voxels' own aspect.
    double zStretch = 1.0;
    // 0 the x-y plane, 1 the z-y plane, 2 the x-z plane of the turned volume.
    int32_t section = 0;
    // Of the section plane from the volume's centre along its normal, in units of the turned volume.
    double depthOffset = 0.0;
    int32_t width = 512;
    int32_t height = 512;
};

// Resamples one plane of a volume into a target plane: the slice matrix maps a target pixel, relative to
// the target's centre, to a source position relative to the volume's centre (row vectors: its first
// row is the step per target column, its second the step per target row, its fourth the translation).
// Every target pixel takes the nearest voxel, or the outside value beyond the volume.
class COrthoSlicing {
public:
    virtual ~COrthoSlicing() = default;
    // (stride, size) in samples of the volume's three axes.
    void SetSource(const std::array<std::pair<uint32_t, uint32_t>, 3>& ranges) { m_source = ranges; }
    // (step, count) in samples of the target's columns and rows.
    void SetTarget(std::pair<uint32_t, uint32_t> columns, std::pair<uint32_t, uint32_t> rows) {
        m_columns = columns;
        m_rows = rows;
    }
    void SetTransformation(const CMatrix& matrix) { m_matrix = matrix; }
    virtual void Slice(const void* source, void* target) const = 0;

protected:
    // Calls inside(targetSample, sourceSample) for every target pixel within the volume and
    // outside(targetSample) for every other, with sample offsets from the blocks' starts. Where a row
    // steps by whole voxels, its pixels within the volume go to run(targetSample, targetStep,
    // sourceSample, sourceStep, count) at once.
    template <typename Inside, typename Run, typename Outside>
    void Walk(Inside inside, Run run, Outside outside) const;
    // The run of pixels one by one through inside.
    template <typename Inside> static auto RunByPixel(Inside inside) {
        return [inside](uint64_t pixel, uint64_t pixelStep, int64_t voxel, int64_t voxelStep, int64_t count) {
            for (int64_t i = 0; i < count; ++i, pixel += pixelStep, voxel += voxelStep)
                inside(pixel, uint64_t(voxel));
        };
    }

private:
    CMatrix m_matrix = CMatrix::Identity();
    std::array<std::pair<uint32_t, uint32_t>, 3> m_source{};
    std::pair<uint32_t, uint32_t> m_columns{};
    std::pair<uint32_t, uint32_t> m_rows{};
};

// Grey samples of the type; 0 outside.
template <typename T> class TCOrthoSlicingRAW : public COrthoSlicing {
public:
    void Slice(const void* source, void* target) const override;
};

// Colour samples of 3 or 4 bytes, of which the first three are copied; three zero bytes outside.
class COrthoSlicingRGB : public COrthoSlicing {
public:
    explicit COrthoSlicingRGB(uint32_t bytesPerSample) : m_bytesPerSample(bytesPerSample) {}
    void Slice(const void* source, void* target) const override;

private:
    uint32_t m_bytesPerSample;
};

// Cuts one plane of any orientation out of every x-y-z volume of its source images into a target of the
// parameters' width and height, one target image per source image; the other dimensions are kept.
class CNDILToolCPOrthoSlicing : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPOrthoSlicing)

public:
    static constexpr const char* kClassName = "CNDILToolCPOrthoSlicing";

    CNDILToolCPOrthoSlicing() = default;
    ~CNDILToolCPOrthoSlicing() override;

    void SetParameters(const SOrthoSlicingParameters& parameters) { m_parameters = parameters; }
    const SOrthoSlicingParameters& GetParameters() const { return m_parameters; }
    // A source collection holding at least one image.
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    // False without a source, when a target cannot be made, or when no image was sliced. Images with
    // fewer than two spatial axes end the run.
    bool Run(int32_t targetMode) override;
    // The current source's description with the first two spatial axes sized as the target, the third
    // dropped and the channels third (one channel when the source has none); null with fewer than
    // three dimensions. Without a source image it raises the internal-assertion error.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

    // The slice matrix of the parameters for the geometry's volume; the identity without extents.
    static CMatrix SliceMatrix(const SOrthoSlicingParameters& parameters, const CVolumeRotation& geometry);

private:
    void SliceImage();
    std::unique_ptr<COrthoSlicing> CreateSlicer() const;

    SOrthoSlicingParameters m_parameters;
    int32_t m_bitsPerSample = 0;
    // Of the whole run's progress, per source image.
    double m_progressShare = 1.0;
    CNDMultiDimImage* m_currentSource = nullptr;
    CNDMultiDimImage* m_currentTarget = nullptr;
    CImageAnalyser m_sourceAnalyser;
    CImageAnalyser m_targetAnalyser;
    CVolumeRotation m_geometry;
};

template <typename Inside, typename Run, typename Outside>
void COrthoSlicing::Walk(Inside inside, Run run, Outside outside) const {
    constexpr int kShift = 12;
    constexpr double kOne = 1 << kShift;
    const auto [columnStep, width] = m_columns;
    const auto [rowStep, height] = m_rows;
    const double cu = (double(width) - 1) / 2, cv = (double(height) - 1) / 2;
    std::array<int64_t, 3> start{}, columnIncrement{}, rowIncrement{}, limit{};
    for (int a = 0; a < 3; ++a) {
        const double centre = (double(m_source[size_t(a)].second) - 1) / 2;
        const double first = centre + m_matrix[12 + a] - cu * m_matrix[a] - cv * m_matrix[4 + a];
        start[size_t(a)] = int64_t(std::llround(first * kOne)) + (1 << (kShift - 1));
        columnIncrement[size_t(a)] = int64_t(double(m_matrix[a]) * kOne);
        rowIncrement[size_t(a)] = int64_t(double(m_matrix[4 + a]) * kOne);
        limit[size_t(a)] = int64_t(m_source[size_t(a)].second) << kShift;
    }
    std::optional<int64_t> voxelSteps = int64_t(0);
    for (size_t a = 0; a < 3 && voxelSteps; ++a) {
        if (columnIncrement[a] % (int64_t(1) << kShift) != 0)
            voxelSteps.reset();
        else
            *voxelSteps += (columnIncrement[a] >> kShift) * int64_t(m_source[a].first);
    }
    // Floor division, for the columns at which a position crosses a bound.
    const auto floorDiv = [](int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); };
    for (uint32_t row = 0; row < height; ++row) {
        // The columns whose positions lie within the volume on every axis: first <= k <= last.
        int64_t first = 0, last = int64_t(width) - 1;
        for (size_t a = 0; a < 3; ++a) {
            const int64_t p = start[a] + int64_t(row) * rowIncrement[a];
            const int64_t inc = columnIncrement[a];
            if (inc == 0) {
                if (p < 0 || p >= limit[a])
                    last = -1;
            } else if (inc > 0) {
                first = std::max(first, -floorDiv(p, inc));
                last = std::min(last, floorDiv(limit[a] - 1 - p, inc));
            } else {
                first = std::max(first, -floorDiv(limit[a] - 1 - p, -inc));
                last = std::min(last, floorDiv(p, -inc));
            }
        }
        const uint64_t rowOffset = uint64_t(row) * rowStep;
        int64_t column = 0;
        for (; column < std::min(first, int64_t(width)); ++column)
            outside(rowOffset + uint64_t(column) * columnStep);
        std::array<int64_t, 3> position{};
        for (size_t a = 0; a < 3; ++a)
            position[a] = start[a] + int64_t(row) * rowIncrement[a] + column * columnIncrement[a];
        const auto voxelAt = [&] {
            return int64_t(position[0] >> kShift) * m_source[0].first +
                   int64_t(position[1] >> kShift) * m_source[1].first +
                   int64_t(position[2] >> kShift) * m_source[2].first;
        };
        if (voxelSteps) {
            // Whole voxels per column: the voxel advances by a fixed number of samples.
            if (column <= last)
                run(rowOffset + uint64_t(column) * columnStep, columnStep, voxelAt(), *voxelSteps,
                    last - column + 1);
            column = std::max(column, last + 1);
        } else {
            for (; column <= last; ++column) {
                inside(rowOffset + uint64_t(column) * columnStep, uint64_t(voxelAt()));
                for (size_t a = 0; a < 3; ++a)
                    position[a] += columnIncrement[a];
            }
        }
        for (; column < int64_t(width); ++column)
            outside(rowOffset + uint64_t(column) * columnStep);
    }
}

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
