#pragma once
// Changes the samples of one image in place: fills it with a value, or multiplies every byte by a
// whole factor modulo 256 (every byte counts as one 8-bit sample). The image is the tool's source and
// target at once.

#include "imagetools/processing/core/NDILToolIP.h"

class CNDILToolIPArithmeticInPlace : public CNDILToolIP {
public:
    static constexpr int32_t kFactor = 2;
    static constexpr int32_t kFill = 4;

    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;
    // The whole image in one block when the target description fits the source's and both are dense;
    // else line by line.
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    bool CapabilityB() override { return false; }
    // The target is the source, and no second source is set.
    bool CheckParameters() override;

    // Truncated toward zero before use; set before the run.
    void SetValue(const double& value) { m_value = value; }

    // kFactor or kFill; any other mode changes nothing.
    int32_t mode = kFactor;

private:
    double m_value = 0;
};
