#pragma once
// The topography and leveling tools as their callers set them up; the processing-tools issue
// implements and registers them under these class names.

#include "imagetools/framework/core/NDILToolCP.h"

#include "platform/wintypes.h"

#include <vector>

// The height map of a stack.
class CNDILToolCPTopo : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPTopo";

    int32_t m_method = 0;
    int32_t m_threshold = 0;
    bool m_invertHeight = false;
    uint8_t m_fourthByte = 0;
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
