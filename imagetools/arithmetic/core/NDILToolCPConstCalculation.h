#pragma once
// Combines every sample of each source image with a constant, or with one constant per channel, into
// one target image per source: raw arithmetic on the stored values, rounded and by option absolute,
// clipped or rescaled; or scaled arithmetic on the calibrated values, whose measured range the target's
// samples span and its value range records. Sources and targets have up to 16 bits.

#include "imagetools/arithmetic/core/ArithmeticToolSupport.h"
#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SConstCalculationParameters {
    int32_t operation = kArithmeticAddition;
    // 0 raw, every other value scaled.
    int32_t arithmeticType = 0;
    // One for the whole image, or one per channel; channels beyond the list use its last one.
    std::vector<double> constants;
    bool cutAtMaximum = true;
    bool rescale = false;
    bool absoluteValue = false;
    // The target has 12 bits.
    bool useHigherResolution = false;
};

class CNDILToolCPConstCalculation : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPConstCalculation)

public:
    static constexpr const char* kClassName = "CNDILToolCPConstCalculation";

    void SetParameters(const SConstCalculationParameters& parameters) { m_parameters = parameters; }
    // A source collection with at least one image.
    bool CheckParameters() override;
    // The current source's description with its strides and the output bits.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // True when there is nothing to do or after an abort between images; false for an invalid source, a
    // target that cannot be made, or a source that cannot be combined (reported to the notifier).
    bool Run(int32_t targetMode = kTargetCollection) override;

private:
    bool CreateOperator();
    bool RunRaw();
    bool RunScaled();
    bool RunPass(EArithmeticPass pass, CIToolCtrl_Progress* progress);

    SConstCalculationParameters m_parameters;
    uint32_t m_inputBits = 0;
    uint32_t m_outputBits = 0;
    CImageAnalyser m_source;
    CNDMultiDimImage* m_targetImage = nullptr;
    std::unique_ptr<CConstAritmeticOperator> m_operator;
    SLineParameters m_sourceTransform;
};
