#pragma once
// The intensity histogram of the shown plane inside an element (a region, or the whole frame) and its
// twelve statistics.

#include "Applications/quantification/App_QuantiCalculation.h"

class CApp_QuantiCalculation_Histogram : public CApp_QuantiCalculation_OneImageStandard {
public:
    CString GetName() const override { return L"Histogram"; }
    // "Whole Frame".
    bool GetExtraElements(std::vector<SElementDescription>& extra) override;
    // Ignores the settings.
    bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                         const CImageAnalyser& resultImage, CLSubject& values,
                         SQuantCalcSettings& settings) override;
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;
};

// |extent of dimension 0| × |extent of dimension 1| over the pixels of the plane, and without the
// division the frame's area; false when a dimension is missing.
bool ComputePixelArea(const CImageAnalyser& image, CQuantity& area, CQuantity* frame = nullptr);
