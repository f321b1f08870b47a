#pragma once
// Replaces the channels (or wavelengths) of each source image by linear combinations of them, one
// output channel per matrix row: crosstalk correction with a square matrix near the inverse of the
// bleed-through, linear unmixing with the stains' unmixing vectors as rows. The whole image is measured
// before anything is written, so that each output's range (or one range for all) fills its values.

#include "foundation/LMatrix.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <memory>

class CChannelCrossTalkAlg;

struct SCrossTalkParameters {
    // Row k is output channel k, column j input channel j.
    CChannelCrossTalkManipulationMatrix matrix{100, 100};
    bool perChannelRanges = false;
    bool allowNegative = false;
    bool assignLUTs = false;
    // No more output channels than the source has input channels.
    bool limitChannels = false;
    // One value per input channel in element order; no rows for none.
    CLMatrix<double> background;
};

class CNDILToolCPCrossTalkManipulation : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPCrossTalkManipulation)

public:
    void SetParameters(const SCrossTalkParameters& parameters) { m_parameters = parameters; }
    const SCrossTalkParameters& GetParameters() const { return m_parameters; }
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    // False when a target could not be made or an image could not be combined (a matrix smaller than
    // its channels, more than 100 input channels, fewer than two further dimensions).
    bool Run(int32_t targetMode = kTargetCollection) override;
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

private:
    bool ProcessImage(const CNDMultiDimImage& source, const CNDMultiDimImage& target);
    bool RunPass(CChannelCrossTalkAlg& alg, const CNDMultiDimImage& source, const CNDMultiDimImage& target,
                 bool measure);

    SCrossTalkParameters m_parameters;
    const CNDMultiDimImage* m_current = nullptr;
};
