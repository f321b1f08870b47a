#pragma once
// The topography and leveling tools as their callers set them up, made by these class names.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include "platform/wintypes.h"

#include <vector>

class CSubVolumTopoAlgo;

// The height map of a stack: for every (x, y) the plane of maximum intensity along the third spatial
// axis, or the intensity-weighted centre of mass of the samples above the threshold, scaled to the
// sample range. The target's samples carry the unit and the physical range of the projected axis.
// The program registers it by class name (TopographyRegistration.cpp), so that tests of its callers can
// put their own tool under the name.
class CNDILToolCPTopo : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPTopo";
    static constexpr int32_t kMaximumIntensity = 0;

    CNDILToolCPTopo();
    ~CNDILToolCPTopo() override;

    // A source collection holding at least one image.
    bool CheckParameters() override;
    // True unless a target cannot be made.
    bool Run(int32_t targetMode) override;
    // The current source's description without the projected axis (the channel kept third), its
    // samples carrying the axis's code as unit and the axis's range; null without the axis.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

    // kMaximumIntensity, any other value the centre of mass.
    int32_t m_method = kMaximumIntensity;
    // Samples not above it count as 0; on a 12-bit scale.
    int32_t m_threshold = 120;
    bool m_invertHeight = false;
    // Kept with the parameters; not used by the tool.
    uint8_t m_fourthByte = 0;

private:
    void Process();
    // Heights count up with the plane index when true: the invert flag, negated for an inverted stand
    // and again for a projected axis whose range ascends.
    bool CountsUpward() const;
    int32_t m_bits = 0;
    CImageAnalyser m_sourceAnalyser;
    CImageAnalyser m_targetAnalyser;
    std::unique_ptr<CSubVolumTopoAlgo> m_algorithm;
};

class CROIs;

struct SAmplitudeFittingParameters {
    // 0 plane, 1 bilinear, 2 quadratic, 3 cubic.
    int32_t surfaceType = 0;
    // Pixels between grid samples in x and y.
    int32_t sampleStepWidth = 1;
    // Of the bit depth's largest value: grid samples below it are not fitted, target pixels whose
    // source lies below it are not written.
    double thresholdFraction = 0.0;
    // Sampled inside these (borrowed) instead of on the grid; null for the grid.
    const CROIs* regions = nullptr;
};

// Levels every image of the source plane by plane: a polynomial surface fitted on a grid of samples,
// or inside the regions, is subtracted. The image tools run it by class name.
class CNDILToolCPAmplitudeFitting : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPAmplitudeFitting";

    void SetParameters(const SAmplitudeFittingParameters& parameters) { m_parameters = parameters; }
    const SAmplitudeFittingParameters& GetParameters() const { return m_parameters; }

    // Outlines in pixels that bound the sampling as regions do, besides the record's regions.
    std::vector<std::vector<POINT>> m_referenceROIs;

protected:
    SAmplitudeFittingParameters m_parameters{0, 10, 0.0, nullptr};
};
