#pragma once
// Seeded region growing from one seed position: its parameter block as the seeding descriptor hands it
// over. The growing itself is not built yet: Run makes no target and answers false.

#include "imagetools/framework/core/NDILToolCP.h"

class CNDILToolCPSeededRegionGrowing : public CNDILToolCP {
public:
    struct SParameters {
        int32_t seedingMethod = 0;
        double relativeVariance = 0.0;
        // 0 or 1.
        int32_t separateChannels = 0;
        int32_t lowerThreshold = 0;
        int32_t upperThreshold = 0;
        int32_t x = 0, y = 0, z = 0;
        int32_t channel = 0;
        int32_t fourthDimension = 0;
    };

    // Copies the block, the thresholds in ascending order.
    void SetParameters(const SParameters& parameters);
    const SParameters& GetParameters() const { return m_parameters; }
    using CNDILToolCP::Run;
    bool Run() { return Run(kTargetCollection); }
    // True when the target images were made.
    bool Run(int32_t targetMode) override;

private:
    SParameters m_parameters;
};
