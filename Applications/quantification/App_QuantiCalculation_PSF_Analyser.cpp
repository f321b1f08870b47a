/*
 * Turns a point-spread profile into named peak results and a parallel list of peak records.
 * CalculateImage cuts the input plane, has the profile made along the chosen direction and hands
 * it to EvaluateResults, which can also be called on its own with a finished profile.
 * EvaluateResults finds the peaks at the current level and minimum width, then writes texts into
 * the result values and numbers into m_Results. Distances go through CCurveAxis, which converts
 * sample positions into physical ones.
 */
#include "Applications/quantification/App_QuantiCalculation_PSF_Analyser.h"

#include "foundation/QuantityRange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using SPeak = CCalcPSF_ROI_Analyse::SPeak;

// Sample positions of a curve as physical positions along its dimension 0.
class CCurveAxis {
public:
    // The step maps the first sample to 0 and the last to 1: with 101 samples it is 0.01, so
    // position 25 lies a quarter of the way along the range. A curve of one sample takes 1.0,
    // which avoids a division by zero.
    explicit CCurveAxis(const CNDDimensionSingle& axis)
        : m_range(axis.GetRange()), m_step(axis.GetSize() > 1 ? 1.0 / (double(axis.GetSize()) - 1.0) : 1.0) {}

    // The distance between two sample positions, as a text in the axis's unit.
    CString FormatDistance(double first, double second) const {
        CQuantity distance;
        distance.SetFromUnitText(std::fabs(At(first) - At(second)), m_range.GetMinimum().GetUnitText());
        return distance.Format(CQuantity::kModeAuto, 0, 5, 2);
    }

private:
    double At(double position) const { return m_range.InterpolateValue(position * m_step); }

    CQuantityRange m_range;
    double m_step;
};

// The number counts from 1, so the second peak's names start with "2.Peak: ". The label keeps the
// names of one peak apart.
CString PeakName(size_t number, const wchar_t* label) {
    CString name;
    name.Format(L"%d.Peak: ", int32_t(number));
    return name + label;
}

// The side peak's height over the base relative to the main peak's, in percent; 0 when the main peak
// does not rise above the base.
double RatioToMainPeak(const SPeak& peak) {
    // With a base of 10, a main peak of 210 and a side peak of 60, the heights are 200 and 50,
    // which gives 25 percent.
    const double mainHeight = double(peak.globalMaximum) - peak.background;
    return mainHeight > 0 ? (double(peak.maximum) - peak.background) / mainHeight * 100.0 : 0.0;
}

} // namespace

void CApp_QuantiCalculation_PSF_Analyser::SetAnalysisParameters(bool analysisFlag, double level,
                                                                int32_t count) {
    ChangeParameter(m_bAnalysisFlag, analysisFlag);
    ChangeParameter(m_dLevel, level);
    ChangeParameter(m_nCount, count);
}

bool CApp_QuantiCalculation_PSF_Analyser::CalculateImage(const CImageAnalyser& input, uint32_t element,
                                                         uint32_t channel, CResultImageAnalyser& resultImage,
                                                         CNDLUTDescription& lut, CLSubject& values,
                                                         SQuantCalcSettings& settings) {
    // Cleared before the checks, so that a failed calculation does not leave the peaks of the one
    // before.
    m_Results.clear();
    CROI* roi = GetElementROI(element);
    if (!input.IsImageValid() || !roi)
        return false;
    const std::unique_ptr<CNDMultiDimImage> plane = CreateInputPlane(input, channel, GetParameters(), &lut);
    if (!plane)
        return false;
    resultImage.Attach(CNDILAlgorithmPSF_ROI_Analyse().CreateProfile(plane.get(), roi, m_bAnalysisFlag));
    if (resultImage.IsImageValid())
        EvaluateResults(input, channel, element, resultImage, values, settings);
    return resultImage.IsImageValid();
}

bool CApp_QuantiCalculation_PSF_Analyser::EvaluateResults(const CImageAnalyser& input, uint32_t /*channel*/,
                                                          uint32_t /*element*/,
                                                          const CImageAnalyser& resultImage,
                                                          CLSubject& values,
                                                          SQuantCalcSettings& /*settings*/) {
    // Cleared here as well, because this method may run without CalculateImage.
    m_Results.clear();
    if (!input.IsImageValid() || !resultImage.IsImageValid())
        return false;
    // A level that is no number finds no peak.
    std::vector<SPeak> peaks;
    // A negative count is raised to 0 first; cast directly, -1 would become 4294967295 and no run
    // could be wide enough.
    if (std::isfinite(m_dLevel))
        CNDILAlgorithmPSF_ROI_Analyse().AnalyseProfile(resultImage.GetImage(), m_dLevel,
                                                       uint32_t(std::max<int32_t>(m_nCount, 0)), peaks);
    // Without a usable dimension 0 no distance can be expressed, so the evaluation succeeds with
    // no peaks reported.
    CNDDimensionSingle dimension;
    if (!resultImage.GetImage()->GetDimension(0, dimension) || dimension.GetSize() == 0)
        return true;
    const CCurveAxis axis(dimension);
    for (size_t k = 1; k <= peaks.size(); ++k) {
        const SPeak& peak = peaks[k - 1];
        // The main peak is the one whose own centroid equals the main centroid that the peaks
        // carry.
        const bool main = peak.centroid == peak.mainPeakCentroid;
        SPSFPeakRecord record;
        record.leftThreshold = peak.start;
        // The last sample belongs to the run: a start of 40 and a width of 21 end at 60.
        record.rightThreshold = double(peak.start) + double(peak.width) - 1.0;
        record.leftHalfMaximum = peak.leftHalfMaximum;
        record.rightHalfMaximum = peak.rightHalfMaximum;
        record.weight = peak.centroid;
        record.mainPeak = main;
        // A side peak is named by its side of the main peak.
        const wchar_t* description = main                                    ? L"Main Peak (0. order)"
                                     : peak.centroid < peak.mainPeakCentroid ? L"1. order, left"
                                                                             : L"1. order, right";
        values.AddParamTyped<CString>(PeakName(k, L"Description"), description);
        CString maximum;
        maximum.Format(L"%d", peak.maximum);
        values.AddParamTyped<CString>(PeakName(k, L"Max Value"), maximum);
        // The main peak gets its width at half maximum; its record keeps 0 for ratio and distance,
        // which are filled for side peaks.
        if (main) {
            values.AddParamTyped<CString>(PeakName(k, L"FWHM"),
                                          axis.FormatDistance(peak.leftHalfMaximum, peak.rightHalfMaximum));
        } else {
            record.ratioToMainPeak = RatioToMainPeak(peak);
            record.distanceToMainPeak = std::abs(peak.centroid - peak.mainPeakCentroid);
            CString ratio, distance;
            ratio.Format(L"%.2f %%", record.ratioToMainPeak);
            distance.Format(L" (%d Pixel)", record.distanceToMainPeak);
            values.AddParamTyped<CString>(PeakName(k, L"Ratio to Main Peak"), ratio);
            values.AddParamTyped<CString>(PeakName(k, L"Distance to Main Peak"),
                                          axis.FormatDistance(peak.centroid, peak.mainPeakCentroid) +
                                              distance);
        }
        // Records follow the numbering of the names: peak k is at index k - 1.
        m_Results.push_back(record);
    }
    return true;
}
