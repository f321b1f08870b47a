#pragma once
// The projection tools: 42000 "OrthoProjection" collapses a stack along one axis; 42003
// "ParallelProjection", 42004 "StereoProjection", 42005 "SFP_Projection" and 42028 "HCCDOF_Projection"
// project a volume in a free view direction (shear-warp), as a stereo pair, with light and shadow, or
// with the depth coloured. The volume projections share one base that owns every parameter group; each
// descriptor registers the groups it shows. Their processing tools belong to the numerics library and
// are made by class name.

#include "imagemodel/NDLUTDescription.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"

#include <array>

class CNDILToolCPParallelProjection;
class CNDImageCollection;

// Parameter values compare through their own equality; a LUT description has its own test.
inline bool operator==(const CNDLUTDescription& a, const CNDLUTDescription& b) {
    return a.IsEqual(b);
}

class CImageTool_Projection : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42000;

    CImageTool_Projection();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    EITDegreeOfFreedom m_direction = eITDoFZ;
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    EITProjectionTyp m_method = eITCMaxProjection;
    bool m_invertDirection = false;
    bool m_reScaleToMaximum = true;
    int32_t m_threshold = 123;
    double m_transparentFactor = 0.9;
};

class CImageTool_ParallelProjection_Base : public CImageToolOperation {
public:
    // The records handed to the processing tool, in their order and widths.
    struct SThresholdBlock {
        bool reScaleToMaximum = true;
        int32_t threshold = 123;
        int32_t third = 1;
    };
    struct SProjectionBlock {
        EITProjectionTyp method = eITCMaxProjection;
        double transparentFactor = 0.9;
    };
    // Angles in degrees.
    struct SRotationBlock {
        double zRotation = 0.0;
        double yRotation = 0.0;
        double xRotation = 0.0;
        double zAnimationAngle = 0.0;
        double depthFactor = 0.0;
        double startAngle = 0.0;
        double endAngle = 0.0;
        bool animationOn = false;
        int32_t animationSteps = 0;
    };
    struct SStereoBlock {
        bool stereoOn = false;
        double eyeAngle = 6.0;
        int32_t channel = 0;
    };
    struct SLightingBlock {
        double lightFactor = 0.0;
        double radiationFactor = 0.0;
        double xLightRotation = 0.0;
        double yLightRotation = 0.0;
        bool filterBeforeRendering = false;
        double relBackgroundDiffuseLight = 0.0;
    };

    double GetFreeRotationDegree() const { return m_freeRotationDegree; }
    const SRotationBlock& GetRotationBlock() const { return m_rotation; }
    // The rotation block as the tool gets it: the depth factor negated when the volume is inverted.
    SRotationBlock HandedRotationBlock() const;

protected:
    CImageTool_ParallelProjection_Base(int32_t toolId, const CString& name)
        : CImageToolOperation(toolId, name) {}

    void RegisterSourceParameter();
    void RegisterThresholdParameters(int32_t unused);
    void RegisterRotationParameters();
    void RegisterStereoParameters(bool stereoOn);
    void RegisterProjectionParameters();
    void RegisterLightingParameters();

    bool CheckSourceImage(CExperimentAnalyser& analyser);
    bool CheckThreshold() const { return true; }
    bool CheckRotation();
    bool CheckStereo();
    bool CheckProjectionOption();
    bool CheckLighting();
    // The channel must lie in 0 ... channels − 1 of the source; the range error goes under the label.
    bool CheckChannel(int32_t channel, const CString& label);

    // The output options, the view and the stereo pair into the tool's records.
    void HandOverBlocks(CNDILToolCPParallelProjection& tool) const;
    // The source in a collection of its own, given to the tool with this run's handles.
    void PrepareProjection(CNDILToolCPParallelProjection& tool, CNDImageCollection& source);
    // The shear-warp tool with the projection block; its first target image becomes the result.
    bool RunParallelProjection(CImageToolResult& result);

    CString m_sourceName;
    bool m_invertVolume = false;
    EITRotationOptionTyp m_rotationOption = eITCRotateFullTurn;
    double m_freeRotationDegree = 10.0;
    bool m_shadowOn = false;
    SThresholdBlock m_threshold;
    SProjectionBlock m_projection;
    SRotationBlock m_rotation;
    SStereoBlock m_stereo;
    SLightingBlock m_lighting;
    CNDMultiDimImage* m_sourceImage = nullptr;
};

class CImageTool_ParallelProjection : public CImageTool_ParallelProjection_Base {
public:
    static constexpr int32_t kToolId = 42003;

    CImageTool_ParallelProjection();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;
};

class CImageTool_StereoProjection : public CImageTool_ParallelProjection_Base {
public:
    static constexpr int32_t kToolId = 42004;

    CImageTool_StereoProjection();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    // The pair is seen straight on: no rotation, no animation, depth 1 (−1 inverted).
    bool Execute(CImageToolResult& result) override;
};

class CImageTool_SFP_Projection : public CImageTool_ParallelProjection_Base {
public:
    static constexpr int32_t kToolId = 42005;

    CImageTool_SFP_Projection();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    // With shadow on (and no stereo pair), the projection's channels are coloured through the source's
    // channel LUTs and added into one colour picture, and the shadow the volume casts is laid into its
    // dark parts.
    bool Execute(CImageToolResult& result) override;

public:
    // The second image blended into the dark parts of the result, plane by plane over the first two of
    // the spatial kinds; false when the two differ in those sizes or cannot be blended.
    static bool CombineWithSecondImage(const std::array<uint32_t, 3>& kinds, CNDMultiDimImage* result,
                                       const CNDMultiDimImage* second);

private:
    // The overlay of the target's first image's channels, or the target itself when it cannot be made.
    OwnedImage ColourChannels(OwnedImage target, CNDImageCollection& tables);
};

class CImageTool_HCCDOF_Projection : public CImageTool_ParallelProjection_Base {
public:
    static constexpr int32_t kToolId = 42028;

    CImageTool_HCCDOF_Projection();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CNDLUTDescription m_lut;
    int32_t m_projectionChannel = 0;
};
