#pragma once
// Combines the source images pair by pair (0 with 1, 2 with 3, ...) sample by sample into one target
// image per pair: raw arithmetic on the stored values, rounded and by option absolute, clipped or
// rescaled; or scaled arithmetic on the calibrated values, whose measured range the target's samples
// span and its value range records.

#include "imagetools/arithmetic/core/ArithmeticToolSupport.h"
#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/framework/core/DOFOrderList.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>

struct SCalculationOptions {
    bool cutAtMaximum = true;
    bool absoluteValue = false;
    bool rescale = false;
    // The target has 12 bits.
    bool useHigherResolution = false;
};

class CNDILToolCPCalculation : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPCalculation)

public:
    static constexpr const char* kClassName = "CNDILToolCPCalculation";

    // The operation codes of the arithmetic operators; arithmetic type 0 is raw, every other scaled.
    void SetParameters(int32_t operation, int32_t arithmeticType, const SCalculationOptions& options);
    // A source collection with at least one image.
    bool CheckParameters() override;
    // The larger of each dimension of the pair, x and y first, then the channel (none when neither image
    // has one), then the others; the channels' LUTs from the first image, else the second, else the LUT
    // catalogue's in turn. Null without a pair or when another listed dimension has no elements.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // True when there is nothing to do or after an abort between pairs; false for an odd number of
    // sources, an invalid pair, a target that cannot be made, or a pair that cannot be combined
    // (reported to the notifier).
    bool Run(int32_t targetMode = kTargetCollection) override;

    // Appends the image's kinds to the order (the channel rules of the list); false when one cannot be
    // read.
    static bool AddDimensionKinds(const CImageAnalyser& image, CDOF_OrderList& order);
    // One pass of the current pair's operator over its three images (kRangePass, kScaledPass or
    // kRoundingPass; any other does nothing). False, reported, when the images do not walk together.
    bool CalculateBlocks(int32_t pass, CIToolCtrl_Progress* progress);
    // The target depth of the current pair: 12 with higher resolution, else the larger source depth.
    uint32_t GetTargetBits() const { return m_outputBits; }

private:
    // The depths of the current pair; false when a source is not valid.
    bool PrepareBitDepths();
    bool CreateOperator();
    bool RunRaw();
    bool RunScaled();

    int32_t m_operation = kArithmeticAddition;
    int32_t m_arithmeticType = 0;
    SCalculationOptions m_options;
    uint32_t m_firstBits = 0;
    uint32_t m_secondBits = 0;
    uint32_t m_outputBits = 0;
    CImageAnalyser m_first;
    CImageAnalyser m_second;
    CNDMultiDimImage* m_targetImage = nullptr;
    std::unique_ptr<CAritmeticOperator> m_operator;
    SLineParameters m_firstTransform;
    SLineParameters m_secondTransform;
};
