#pragma once
// The smallest calculation: one element for the whole frame whose result is the input image itself,
// for quantifications that need only the image.

#include "Applications/quantification/App_QuantiCalculation.h"

class CApp_QuantiCalculation_Dummy : public CApp_QuantiCalculation_OneImageStandard {
public:
    // One result set while the last analysed image is valid, even for no image at all.
    class CQuantImageAnalyser : public CApp_QuantiInputImageAnalyser {
    public:
        void AnalyseImage(const CImageAnalyser& image) override;
        uint32_t GetNumberOfChannels() const override { return m_consistent ? 1 : 0; }
    };

    CApp_QuantiCalculation_Dummy();
    CString GetName() const override { return L"Dummy"; }
    bool GetExtraElements(std::vector<SElementDescription>& extra) override;
    bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                         const CImageAnalyser& resultImage, CLSubject& values,
                         SQuantCalcSettings& settings) override;
    // A second image object over the input's stored samples.
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;
};
