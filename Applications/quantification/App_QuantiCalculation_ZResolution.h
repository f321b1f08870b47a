#pragma once
// The z resolution of a profile through a stack: the left and right half-maximum positions of the
// curve's peak and the span between them, and with the range marker on the same channel the two marker
// intensities relative to the maximum.

#include "Applications/quantification/App_QuantiCalculation_Profile.h"

class CApp_QuantiCalculation_ZResolution : public CApp_QuantiCalculation_Profile {
public:
    CString GetName() const override { return L"ZResolution"; }
    void OnProfileStatistics(const CImageAnalyser& resultImage, uint32_t element, uint32_t channel,
                             SProfileStatistics statistics, CLSubject& values,
                             SQuantCalcSettings& settings) override;
};
