#pragma once
// The work of the parallel (shear-warp) projection tools: for every source image a target of the
// view's size, every position of the non-spatial dimensions projected on its own, each frame of an
// animation and each eye of a stereo pair into its own plane. The shaded and colour-coded projections
// derive and replace the view and position steps.

#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/ParallelProjectionSettings.h"
#include "numerics/ShearWarpKernels.h"
#include "numerics/SliceOrderedCopy.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <array>
#include <memory>
#include <vector>

class CIToolCtrl_Progress;
namespace KetraVessamo {
class CVeskMemoryAccess;
}

// The dimension gets m elements of its old spacing, its range centred on the old one.
void ResizeKeepingSpacing(CNDDimensionSingle& dimension, uint32_t m);

// How many times wider than its logical size the intermediate image is, so that the source's third
// axis, when it lies in the slice plane, is sampled by its spacing: trunc(|z aspect|) + 1, at most 10.
uint32_t DepthUpsampling(double zAspect);

// (stride, count) of the image's dimension of the kind; zeros without one.
SAxisRange AxisOf(const CNDMultiDimImage* image, uint32_t kind);
// A share of the progress, null without one.
CIToolCtrl_Progress* SubProgress(CIToolCtrl_Progress* progress, double fraction);
void Show(CIToolCtrl_Progress* progress, const CString& text);

// One plane of an input or output: its image, the bytes from the current block's start to the plane,
// and the block (shared by the copies of a plane set).
struct SProjectionPlane {
    const CNDMultiDimImage* image = nullptr;
    uint64_t byteOffset = 0;
    std::shared_ptr<KetraVessamo::CVeskMemoryAccess> block;

    uint8_t* Data() const;
};

struct SProjectionPlaneSet {
    std::vector<SProjectionPlane> inputs;
    std::vector<SProjectionPlane> outputs;

    bool HasData() const;
};

class CParallelProjector {
public:
    explicit CParallelProjector(CNDILToolCPParallelProjection& tool) : m_tool(tool) {}
    CParallelProjector(const CParallelProjector&) = delete;
    CParallelProjector& operator=(const CParallelProjector&) = delete;
    virtual ~CParallelProjector() = default;

    // Every source image into a target image of the target collection; false when an image could not
    // be projected (the others still are) or the run stopped on an error.
    bool RunWithMode(int32_t targetMode);
    // The target's description: the view's plane, the source's channel (one per eye in stereo) and
    // further dimensions, and the animation's angle; null when the source lacks x, y or a channel.
    std::unique_ptr<CNDImageDescription> BuildTargetDescription() const;

    // The width and height of the turned volume over the animation, and over four orientations.
    std::array<int, 2> GetViewExtent() const;
    std::array<int, 2> GetSquareExtent() const;
    // The extent of the sheared slices over the animation (both eyes in stereo).
    virtual std::array<int, 2> GetIntermediateExtent() const;
    const CParallelProjectionSettings& GetSettings() const { return m_settings; }

protected:
    virtual bool ProcessImage(CIToolCtrl_Progress* progress);
    virtual bool ProjectPositions(SProjectionPlaneSet planes, int32_t frame, CIToolCtrl_Progress* progress);
    virtual bool ProjectView(bool leftEye, SProjectionPlaneSet planes, CIToolCtrl_Progress* progress);
    // Stereo on, and the source channel then projected.
    virtual bool GetStereoChannel(int32_t& channel) const;
    virtual void AdjustChannelDimension(CNDDimensionSingle& dimension) const;
    bool ProjectViews(SProjectionPlaneSet planes, CIToolCtrl_Progress* progress);
    // The samples of the plane's x-y block set to trunc(maximum × fraction).
    bool FillPlane(const SProjectionPlane& plane, double fraction) const;
    // The largest value the image's views wrote, and the stretch of the whole target by it.
    void RescaleTarget();
    // The image that goes to the target collection in place of the current target, which is answered.
    std::unique_ptr<CNDMultiDimImage> ReplaceTarget(std::unique_ptr<CNDMultiDimImage> target);
    std::array<int, 2> ExtentOverAnimation(const CParallelProjectionSettings& settings, bool sheared) const;

    CNDILToolCPParallelProjection& m_tool;
    CParallelProjectionSettings m_settings;
    int32_t m_method = 0;
    double m_fillValue = 0.0;
    int32_t m_targetMode = CNDILToolCP::kTargetCollection;
    std::array<uint32_t, 3> m_kinds{};
    double m_zAspect = 1.0;
    int32_t m_sourceBits = 0;
    const CNDMultiDimImage* m_source = nullptr;
    CNDMultiDimImage* m_target = nullptr;
    std::unique_ptr<CNDMultiDimImage> m_ownedTarget;
    bool m_rescaleToMaximum = false;

private:
    bool PrepareKernels();
    bool PrepareView(bool leftEye, const SProjectionPlaneSet& planes);
    // The geometry for every kernel and the bands of the view.
    void SetKernelGeometry(const SShearingGeometry& shearing);
    void CreateIntermediate();
    std::array<int, 4> VolumeBox(const CParallelProjectionSettings& settings, bool leftEye) const;
    std::array<int, 4> ShearedBox(const CParallelProjectionSettings& settings, bool leftEye) const;

    std::vector<uint8_t> m_intermediate;
    // Logical size (M + 4) and the upsampling of the volume's depth axis in the intermediate image.
    uint32_t m_intermediateSize = 0;
    uint32_t m_upsampling = 1;
    CShearWarpGeometry m_geometry;
    bool m_frontToBack = true;
    // One kernel per band of the intermediate image's lines, the first of them used alone when the
    // view cannot be split; m_bands of them serve the current view.
    std::vector<std::unique_ptr<CShearing>> m_kernels;
    size_t m_bands = 1;
    std::unique_ptr<CWarping> m_warping;
    uint64_t m_largestWritten = 0;
    // The source's position among its further dimensions, and the first input's samples and slice
    // size as the shear reads them (from the slice-ordered copy where there is one).
    uint32_t m_position = 0;
    const uint8_t* m_firstInput = nullptr;
    uint64_t m_firstSliceBytes = 0;
    CSliceOrderedCopy m_sliceOrdered;
};

// A tool of the header's class whose runs the projector makes.
template <class Tool, class Projector> class TCParallelProjectionTool final : public Tool {
public:
    bool Run(int32_t targetMode) override { return m_projector.RunWithMode(targetMode); }
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override {
        return m_projector.BuildTargetDescription();
    }

private:
    Projector m_projector{*this};
};
