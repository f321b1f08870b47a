#pragma once
// The materials analysis of a height map: the bearing-volume curve of the shown plane (the volume of
// material below each height) and the scanned and true surface areas with their ratio. Every element,
// region or whole frame, is evaluated over the whole plane.

#include "Applications/quantification/App_QuantiCalculation.h"

class CApp_QuantiCalculation_Material : public CApp_QuantiCalculation_OneImageStandard {
public:
    CString GetName() const override { return L"Material"; }
    // "Whole Frame".
    bool GetExtraElements(std::vector<SElementDescription>& extra) override;
    bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                         const CImageAnalyser& resultImage, CLSubject& values,
                         SQuantCalcSettings& settings) override;
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;
};
