#pragma once
// The intensity curve along a region of the shown plane (on an x-t image, the time course of an XT
// square), its amplitude statistics and roughness values, and with two markers placed the two-point
// measurement whose summary becomes the graph's annotation.

#include "Applications/quantification/App_QuantiCalculation.h"

#include "imagetools/processing/core/HistogramTools.h"

// The curve's statistics: samples, mean, variance, standard deviation, average deviation, maximum and
// its position, minimum and its position, centroid.
using SProfileStatistics = SStatisticValues;

class CApp_QuantiCalculation_Profile : public CApp_QuantiCalculation_OneImageStandard {
public:
    CString GetName() const override { return L"Profile"; }
    bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                         const CImageAnalyser& resultImage, CLSubject& values,
                         SQuantCalcSettings& settings) override;
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;
    // After every evaluation, with a copy of the statistics.
    virtual void OnProfileStatistics(const CImageAnalyser& /*resultImage*/, uint32_t /*element*/,
                                     uint32_t /*channel*/, SProfileStatistics /*statistics*/,
                                     CLSubject& /*values*/, SQuantCalcSettings& /*settings*/) {}
    // After the curve was filled, before it is evaluated.
    virtual void OnProfileImage(CNDMultiDimImage* /*resultImage*/) {}
};

// Reads a result curve at the markers of the settings: the position on the curve's axis, and the sample
// at the marker's index (clamped to the last sample) in the curve's sample range.
class CCurveMarkers {
public:
    // Samples are read with the curve's own width (8, 16 or 32 bits), or always with 32 bits.
    CCurveMarkers(const CImageAnalyser& curve, const SQuantCalcSettings& settings, bool fullWidth);
    bool IsValid() const { return m_valid; }
    CQuantity GetPosition(uint32_t marker) const;
    CQuantity GetValue(uint32_t marker) const;
    const CNDDimensionSingle& GetAxis() const { return m_axis; }
    const CNDSampleDescription& GetSamples() const {
        return m_curve.GetImageDescription()->GetSampleDescription();
    }

private:
    const CImageAnalyser& m_curve;
    CNDDimensionSingle m_axis;
    double m_span = 0;
    int32_t m_bits = 0;
    int32_t m_bytes = 4;
    bool m_valid = false;
};

// How a two-point measurement reads and reports a curve: the profile reads the curve's own sample
// width and ends its annotation with the maximum; the stack profile reads 32 bits and ends with the axis
// difference.
enum class ETwoPointForm { Profile, StackProfile };

// Adds the two-point section and values and writes the annotation, when the settings are enabled for
// the channel.
void AddTwoPointMeasurement(const CImageAnalyser& curve, uint32_t channel, const SStatisticValues& statistics,
                            ETwoPointForm form, CLSubject& values, SQuantCalcSettings& settings);
// |second - first| in their unit.
CQuantity AbsoluteDifference(const CQuantity& first, const CQuantity& second);
// "name = value", followed by three spaces unless it ends the annotation.
CString AnnotationEntry(const CString& name, const CQuantity& value, bool trailingSpaces);
// The end of the curve's axis.
CQuantity GetCurveLength(const CImageAnalyser& curve);
