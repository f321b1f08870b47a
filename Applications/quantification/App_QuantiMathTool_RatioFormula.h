#pragma once
// The ratio formula over result curves of a quantification:
//   result = (Numerator1 - Numerator2) / (Denominator1 - Denominator2) * GlobalFactor,
// point by point over the common axis of its operand curves; an operand is a curve named by its element
// key or, with key 0 or a curve that cannot be read, its constant. Curves with explicit x positions are
// merged point by point and the result keeps their positions; other curves are resampled on a uniform grid.

#include "Applications/core/App_QuantiMathTool.h"

class CApp_QuantiMathTool_RatioFormula : public CApp_QuantiMathTool {
public:
    // Positions of merged curves closer than this share one result point.
    static constexpr double kMergeTolerance = 0.0005;

    struct SParam {
        uint32_t numerator1Key = 0;
        uint32_t numerator2Key = 0;
        uint32_t denominator1Key = 0;
        uint32_t denominator2Key = 0;
        double numerator1Constant = 1.0;
        double numerator2Constant = 1.0;
        double denominator1Constant = 1.0;
        double denominator2Constant = 1.0;
        double globalFactor = 1.0;
    };

    CApp_QuantiMathTool_RatioFormula(const CApp_Quantification& quantification, const SParam& parameter);

    // The keys that are not 0, in the order Numerator1, Numerator2, Denominator1, Denominator2.
    std::vector<uint32_t> GetInputIds() const override;
    // The result curve "QuantRatioFormulaResult" goes to handle 0; false when there is no axis or no point.
    bool Compute(const CApp_Quantification& quantification, SImageHandleList& results, CNDLUTDescription& lut,
                 CLSubject& values) override;

private:
    SParam m_parameter;
};
