#pragma once
// A check of the math-tool path: the first element's channel-0 curve divided by its channel-1 curve,
// sample by sample.

#include "Applications/core/App_QuantiMathTool.h"

class CApp_QuantiMathTool_Test : public CApp_QuantiMathTool {
public:
    explicit CApp_QuantiMathTool_Test(const CApp_Quantification& quantification)
        : m_quantification(quantification) {}

    // Channels 0 and 1 of element 0; none while the quantification has no element or fewer channels.
    std::vector<uint32_t> GetInputIds() const override;
    // A divisor of 0 stores 0; the shorter curve bounds the result.
    bool Compute(const CApp_Quantification& quantification, SImageHandleList& results, CNDLUTDescription& lut,
                 CLSubject& values) override;

private:
    const CApp_Quantification& m_quantification;
};
