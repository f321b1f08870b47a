#pragma once
// The calculation of the point-spread-function analyser: it analyses each intensity profile for its
// main peak and the first-order side peaks and keeps one record per peak, which the analyser's
// validator turns into markers and deconvolution suggestions.

#include "Applications/quantification/App_QuantiCalculation.h"

#include <vector>

// One peak of an analysed profile; positions are sample indices of the profile curve.
struct SPSFPeakRecord {
    double leftThreshold = 0.0;
    double rightThreshold = 0.0;
    // The side peak's height above the base relative to the main peak's, in percent.
    double ratioToMainPeak = 0.0;
    int32_t distanceToMainPeak = 0;
    double leftHalfMaximum = 0.0;
    double rightHalfMaximum = 0.0;
    double weight = 0.0;
    bool mainPeak = false;
};

class CApp_QuantiCalculation_PSF_Analyser : public CApp_QuantiCalculation_OneImageStandard {
public:
    // The peak analysis is not computed yet: every evaluation answers false.
    bool EvaluateResults(const CImageAnalyser&, uint32_t, uint32_t, const CImageAnalyser&, CLSubject&,
                         SQuantCalcSettings&) override {
        return false;
    }
    bool CalculateImage(const CImageAnalyser&, uint32_t, uint32_t, CResultImageAnalyser&, CNDLUTDescription&,
                        CLSubject&, SQuantCalcSettings&) override {
        return false;
    }

    // Each value that differs from the one in force counts as one change; nothing is recalculated here.
    void SetAnalysisParameters(bool analysisFlag, double level, int32_t count);
    bool GetAnalysisFlag() const { return m_bAnalysisFlag; }
    double GetLevel() const { return m_dLevel; }
    int32_t GetCount() const { return m_nCount; }

    // The calculation's own list, valid as long as the calculation.
    std::vector<SPSFPeakRecord>& GetResults() { return m_Results; }

private:
    std::vector<SPSFPeakRecord> m_Results;
    // Handed to the result step.
    bool m_bAnalysisFlag = true;
    // Handed to the profile analysis, with the count.
    double m_dLevel = 0.5;
    int32_t m_nCount = 50;
};
