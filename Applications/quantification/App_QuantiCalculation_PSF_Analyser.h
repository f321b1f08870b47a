#pragma once
// The calculation of the point-spread-function analyser: it makes the profile of the element's ROI on
// the shown plane, finds the main peak and the first-order side peaks in it and reports each peak as
// named results; the same evaluation keeps one record per peak, which the analyser's validator turns
// into markers and deconvolution suggestions.

#include "Applications/quantification/App_QuantiCalculation.h"
#include "roi/analyses/PSFROIAnalyse.h"

#include <vector>

// One peak of an analysed profile; positions are sample indices of the profile curve.
struct SPSFPeakRecord {
    // The first and the last sample of the run above the threshold.
    double leftThreshold = 0.0;
    double rightThreshold = 0.0;
    // The side peak's height above the base relative to the main peak's, in percent.
    double ratioToMainPeak = 0.0;
    int32_t distanceToMainPeak = 0;
    double leftHalfMaximum = 0.0;
    double rightHalfMaximum = 0.0;
    // The peak's centroid.
    double weight = 0.0;
    bool mainPeak = false;
};

class CApp_QuantiCalculation_PSF_Analyser : public CApp_QuantiCalculation_OneImageStandard {
public:
    // False without a valid input image, without a ROI of the element or when the plane cannot be
    // located; otherwise whether a profile could be made.
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;
    // The peaks of the profile in resultImage as results, numbered from 1 in the order of position,
    // and as the peak records; false (and no peaks) unless both images are valid.
    bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                         const CImageAnalyser& resultImage, CLSubject& values,
                         SQuantCalcSettings& settings) override;

    // Each value that differs from the one in force counts as one change; nothing is recalculated here.
    void SetAnalysisParameters(bool analysisFlag, double level, int32_t count);
    bool GetAnalysisFlag() const { return m_bAnalysisFlag; }
    double GetLevel() const { return m_dLevel; }
    int32_t GetCount() const { return m_nCount; }

    // The peaks of the last evaluation; the calculation's own list, valid as long as the calculation.
    std::vector<SPSFPeakRecord>& GetResults() { return m_Results; }

private:
    std::vector<SPSFPeakRecord> m_Results;
    // The profile runs along y when set, else along x.
    bool m_bAnalysisFlag = true;
    // The peak threshold as a fraction of full scale, and the narrowest run that counts as a peak.
    double m_dLevel = 0.5;
    int32_t m_nCount = 50;
};
