/*
 * Turns an image region into a curve image and derives from that curve the listed figures and an
 * optional two-marker measurement. CalculateImage cuts the channel's input plane, creates the
 * curve, fills it and passes it to EvaluateResults, which reads its numbers from the curve rather
 * than from the input. CCurveMarkers turns marker indices into axis positions and sample values
 * for AddTwoPointMeasurement, which writes both to the result values and to the annotation text in
 * the settings. The order matters: the curve must be filled before OnProfileImage, and that hook
 * runs before the statistics are taken.
 */
#include "Applications/quantification/App_QuantiCalculation_Profile.h"

#include "Applications/quantification/App_QuantiResults.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/ProfileTools.h"
#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The raw sample at the index, clamped to the last sample, bytes wide.
uint32_t ReadRawSample(const CNDMultiDimImage& curve, uint32_t index, int32_t bytes) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(curve.GetDataPointer(KetraVessamo::VeskFlushNone));
    // Rejecting data shorter than one sample keeps count at 1 or more, so that count - 1 below
    // cannot wrap around.
    if (!data || data->GetSize() < size_t(bytes))
        return 0;
    const size_t count = data->GetSize() / size_t(bytes);
    const size_t at = std::min<size_t>(index, count - 1);
    // Starts at zero because a 1 or 2 byte sample overwrites just part of the four bytes.
    uint32_t raw = 0;
    std::memcpy(&raw, static_cast<const uint8_t*>(data->GetMemoryPtr()) + at * size_t(bytes), size_t(bytes));
    return raw;
}

// Rounds the bit depth up to a whole storage size: 12 bits are read as 2 bytes, 17 bits as 4.
int32_t SampleWidth(int32_t bits) {
    return bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
}

} // namespace

CString AnnotationEntry(const CString& name, const CQuantity& value, bool trailingSpaces) {
    return name + L" = " + value.Format(CQuantity::kModeAuto, 0, 5, 2) + (trailingSpaces ? L"   " : L"");
}

// Takes the axis value at fraction 1.0, the far end of the curve's first dimension; a curve
// without that dimension gives a default quantity.
CQuantity GetCurveLength(const CImageAnalyser& curve) {
    CNDDimensionSingle axis;
    uint32_t kind = 0;
    return curve.GetDimensionDOF(0, kind) && curve.FindDimension(kind, axis)
               ? axis.GetRange().Interpolate(1.0)
               : CQuantity();
}

// With an invalid curve the constructor stops before the bit depth and sample width are set, so
// check IsValid before asking for a position or value.
CCurveMarkers::CCurveMarkers(const CImageAnalyser& curve, const SQuantCalcSettings& settings, bool fullWidth)
    : m_curve(curve), m_span(double(settings.rangeEnd) - double(settings.rangeStart)) {
    uint32_t kind = 0;
    m_valid = curve.IsImageValid() && curve.GetDimensionDOF(0, kind) && curve.FindDimension(kind, m_axis);
    if (!m_valid)
        return;
    m_bits = curve.GetImageDescription()->GetBitsPerSample();
    m_bytes = fullWidth ? 4 : SampleWidth(m_bits);
}

// The marker's share of the span selects the position: with a range of 0 to 200, marker 50 lies at
// fraction 0.25. A zero span yields the start of the axis instead of a division by zero.
CQuantity CCurveMarkers::GetPosition(uint32_t marker) const {
    return m_axis.GetRange().Interpolate(m_span != 0 ? marker / m_span : 0.0);
}

CQuantity CCurveMarkers::GetValue(uint32_t marker) const {
    const uint32_t raw = ReadRawSample(*m_curve.GetImage(), marker, m_bytes);
    return GetSamples().GetRange().Interpolate(raw / std::ldexp(1.0, m_bits));
}

// Subtracts the smaller from the larger, so the order in which the two markers were placed does
// not change the sign.
CQuantity AbsoluteDifference(const CQuantity& first, const CQuantity& second) {
    return second.GetValue() >= first.GetValue() ? second - first : first - second;
}

// Does nothing unless the measurement is switched on, the settings name this channel and the curve
// has a usable axis; settings.text then keeps its earlier content.
void AddTwoPointMeasurement(const CImageAnalyser& curve, uint32_t channel, const SStatisticValues& statistics,
                            ETwoPointForm form, CLSubject& values, SQuantCalcSettings& settings) {
    const CCurveMarkers markers(curve, settings, form == ETwoPointForm::StackProfile);
    if (settings.twoPointEnabled != 1 || settings.channel != channel || !markers.IsValid())
        return;
    const CQuantity p1 = markers.GetPosition(settings.marker1), p2 = markers.GetPosition(settings.marker2);
    const CQuantity v1 = markers.GetValue(settings.marker1), v2 = markers.GetValue(settings.marker2);
    const CNDSampleDescription& sampleDescription = markers.GetSamples();
    const CNDDimensionSingle& axis = markers.GetAxis();
    const CString unit = sampleDescription.GetQuantityName();
    const CString axisCode = axis.GetDegreeOfFreedom().GetCode();
    const auto format = [](const CQuantity& q) { return q.Format(CQuantity::kModeAuto, 0, 5, 2); };
    CString name1, name2, valueDifference, axisDifference;
    name1.Format(L"%s (%s1)", unit.GetString(), axisCode.GetString());
    name2.Format(L"%s (%s2)", unit.GetString(), axisCode.GetString());
    valueDifference.Format(L"d%s", unit.GetString());
    axisDifference.Format(L"d%s", axisCode.GetString());
    const CQuantity dv = AbsoluteDifference(v1, v2);
    const CQuantity dp = AbsoluteDifference(p1, p2);

    AddResultSection(values, L" ----- 2 Point Measurement -----");
    values.AddParamTyped<CString>(name1, format(v1) + L" (" + format(p1) + L")");
    values.AddParamTyped<CString>(name2, format(v2) + L" (" + format(p2) + L")");
    AddResultValue(values, valueDifference, dv);
    AddResultValue(values, axisDifference, dp);

    CString label1, label2;
    label1.Format(L"%s(%s)", unit.GetString(), format(p1).GetString());
    label2.Format(L"%s(%s)", unit.GetString(), format(p2).GetString());
    const bool profile = form == ETwoPointForm::Profile;
    // Replaces the previous annotation. The last entry gets trailing spaces just for a profile,
    // where the maximum is appended after it.
    settings.text = AnnotationEntry(label1, v1, true) + AnnotationEntry(label2, v2, true) +
                    AnnotationEntry(valueDifference, dv, true) + AnnotationEntry(axisDifference, dp, profile);
    if (profile)
        settings.text += L"Max. = " + format(statistics[5]);
}

bool CApp_QuantiCalculation_Profile::CalculateImage(const CImageAnalyser& input, uint32_t element,
                                                    uint32_t channel, CResultImageAnalyser& resultImage,
                                                    CNDLUTDescription& lut, CLSubject& values,
                                                    SQuantCalcSettings& settings) {
    CROI* roi = GetElementROI(element);
    if (!input.IsImageValid() || !roi)
        return false;
    const std::unique_ptr<CNDMultiDimImage> plane = CreateInputPlane(input, channel, GetParameters(), &lut);
    if (!plane)
        return false;
    // A region counts as a time course when the input's second dimension is time and the region is
    // an XT square; an input without a second dimension takes the ordinary profile path. The same
    // flag must choose both the creation and the filling of the curve.
    uint32_t second = 0;
    const bool timeCourse = input.GetDimensionDOF(1, second) && second == NDKind::T && roi->IsXTSquare();
    resultImage.Attach(timeCourse ? CreateXTProfileImage(plane.get()) : CreateProfile(plane.get(), roi));
    if (resultImage.IsImageValid()) {
        if (timeCourse)
            CalculateXTProfile(plane.get(), resultImage.GetResultImage(), roi, 1);
        else
            FillProfile(plane.get(), resultImage.GetResultImage(), roi, 0);
        // Called on the filled curve before evaluation, so samples an override changes here are
        // the ones the statistics and markers see.
        OnProfileImage(resultImage.GetResultImage());
        EvaluateResults(input, channel, element, resultImage, values, settings);
    }
    return resultImage.IsImageValid();
}

// The input serves just as a validity check here. By the labels below, statistics index 1 is the
// mean, 2 the variance, 3 the standard deviation, 4 the average deviation, 5 the maximum and 7 the
// minimum.
bool CApp_QuantiCalculation_Profile::EvaluateResults(const CImageAnalyser& input, uint32_t channel,
                                                     uint32_t element, const CImageAnalyser& resultImage,
                                                     CLSubject& values, SQuantCalcSettings& settings) {
    if (!input.IsImageValid())
        return false;
    SProfileStatistics statistics;
    ComputeProfileStatistics(resultImage.GetImage(), statistics);
    const CQuantity length = GetCurveLength(resultImage);
    AddResultSection(values, L" ----- Quantification -----");
    const std::pair<const wchar_t*, CQuantity> quantification[] = {
        {L"Length", length},
        {L"Mean Amplitude", statistics[1]},
        {L"Max. Amplitude", statistics[5]},
        {L"Min. Amplitude", statistics[7]},
        {L"Average Deviation", statistics[4]},
        {L"Standard Deviation", statistics[3]},
        {L"Variance", statistics[2]},
    };
    for (const auto& [name, value] : quantification)
        AddResultValue(values, name, value);
    // Peak and valley are measured from the mean and add up to the height: with mean 40, maximum
    // 100 and minimum 10 they are 60, 30 and 90.
    AddResultSection(values, L" ----- Material -----");
    const std::pair<const wchar_t*, CQuantity> material[] = {
        {L"Evaluation Length: l(P)", length},
        {L"Max. Peak: Pp", statistics[5] - statistics[1]},
        {L"Min. Valley: Pv", statistics[1] - statistics[7]},
        {L"Height: Py", statistics[5] - statistics[7]},
        {L"Deviation: Pa", statistics[4]},
        {L"RMS: Pq", statistics[3]},
    };
    for (const auto& [name, value] : material)
        AddResultValue(values, name, value);
    AddTwoPointMeasurement(resultImage, channel, statistics, ETwoPointForm::Profile, values, settings);
    // Runs last, so an override finds the standard values already added and the two-point text, if
    // there is one, already set.
    OnProfileStatistics(resultImage, element, channel, statistics, values, settings);
    return true;
}
