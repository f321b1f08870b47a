#pragma once
// The calculation of the XY-offset finder: a line profile that is smoothed before it is evaluated and
// keeps, for every line and channel, the intensity centroid of the profile and, for every line, the
// real-world range of the profile's axis.

#include "Applications/quantification/App_QuantiCalculation_Profile.h"
#include "foundation/QuantityRange.h"

#include <map>
#include <utility>

class CApp_QuantiCalculation_FindXYOffset : public CApp_QuantiCalculation_Profile {
public:
    static constexpr int32_t kKernelSize = 21;

    CString GetName() const override { return L"FindXYOffset"; }
    void OnProfileStatistics(const CImageAnalyser& resultImage, uint32_t element, uint32_t channel,
                             SProfileStatistics statistics, CLSubject& values,
                             SQuantCalcSettings& settings) override;
    // Smooths the curve in place along its axis; an unfiltered curve stays as it is.
    void OnProfileImage(CNDMultiDimImage* resultImage) override;

    // The centroid recorded for the line and channel; a key not seen yet is added with 0.0.
    double GetCentroid(uint32_t element, uint32_t channel);
    // The range of the line's profile axis; a line not seen yet is added with an empty range.
    CQuantityRange GetRange(uint32_t element);

private:
    std::map<std::pair<uint32_t, uint32_t>, double> m_centroids;
    std::map<uint32_t, CQuantityRange> m_ranges;
};
