/*
 * Measures how wide the peak of a finished curve is at half its height. The base class calls
 * OnProfileStatistics after each evaluation; it ignores the statistics passed in and works on the
 * raw samples from ReadCurve. From the highest sample it searches outwards in both directions for
 * the half-height threshold, then converts the two indexes into axis positions.
 */
#include "Applications/quantification/App_QuantiCalculation_ZResolution.h"

#include "Applications/quantification/App_QuantiResults.h"
#include "imagemodel/VeskReleasing.h"

#include <cstring>
#include <vector>

namespace {

// The curve's samples as unsigned 32-bit values along dimension 0; empty when they cannot be read.
std::vector<uint32_t> ReadCurve(const CImageAnalyser& curve) {
    std::pair<uint32_t, uint32_t> strideAndSize;
    if (!curve.IsImageValid() || curve.GetImageDescription()->GetBytesPerSample() != 4 ||
        !curve.GetDimensionRangeAt(0, strideAndSize) || strideAndSize.second == 0)
        return {};
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(
        curve.GetImage()->GetDataPointer(KetraVessamo::VeskFlushNone));
    const auto [stride, size] = strideAndSize;
    // The stride counts samples, so the last one ends at ((size - 1) * stride + 1) * 4 bytes. The
    // 64-bit product keeps a large curve from overflowing the check.
    if (!data || data->GetSize() < (uint64_t(size - 1) * stride + 1) * 4)
        return {};
    std::vector<uint32_t> samples(size);
    const auto* raw = static_cast<const uint8_t*>(data->GetMemoryPtr());
    for (uint32_t i = 0; i < size; ++i)
        std::memcpy(&samples[i], raw + uint64_t(i) * stride * 4, 4);
    return samples;
}

// Expects a value already multiplied by 100: 50 becomes "50.00 %".
CString Percent(double ratio) {
    CString text;
    text.Format(L"%0.2lf %%", ratio);
    return text;
}

} // namespace

void CApp_QuantiCalculation_ZResolution::OnProfileStatistics(const CImageAnalyser& resultImage,
                                                             uint32_t /*element*/, uint32_t channel,
                                                             SProfileStatistics /*statistics*/,
                                                             CLSubject& values,
                                                             SQuantCalcSettings& settings) {
    const std::vector<uint32_t> curve = ReadCurve(resultImage);
    CNDDimensionSingle axis;
    uint32_t kind = 0;
    if (curve.empty() || !resultImage.GetDimensionDOF(0, kind) || !resultImage.FindDimension(kind, axis))
        return;
    const size_t n = curve.size();
    size_t peak = 0;
    uint32_t maximum = curve[0], minimum = curve[0];
    for (size_t i = 0; i < n; ++i) {
        // The strict comparison keeps the first of several equal maxima as the peak.
        if (curve[i] > maximum) {
            maximum = curve[i];
            peak = i;
        }
        if (curve[i] < minimum)
            minimum = curve[i];
    }
    // Halfway between minimum and maximum, rounded up: 10 and 21 give 10 + 12 / 2 = 16. A flat
    // curve gives its own value, so both searches stop at the peak and the span is 0.
    const uint64_t threshold = minimum + (uint64_t(maximum) - minimum + 1) / 2;
    size_t left = 0;
    for (size_t i = peak + 1; i-- > 0;)
        if (curve[i] <= threshold) {
            left = i;
            break;
        }
    // Without a sample at or below the threshold to the right, the peak reaches the curve's end.
    size_t right = n - 1;
    for (size_t i = peak; i < n; ++i)
        if (curve[i] <= threshold) {
            right = i;
            break;
        }
    // The markers index the curve directly in ratio, so both must lie below n.
    if (settings.twoPointEnabled == 1 && settings.channel == channel && settings.marker1 < n &&
        settings.marker2 < n) {
        // An all-zero curve has no peak to relate to.
        const auto ratio = [&](uint32_t at) { return maximum ? double(curve[at]) / maximum * 100 : 0.0; };
        values.AddParamTyped<CString>(L"I(Pos. 1) / Imax", Percent(ratio(settings.marker1)));
        values.AddParamTyped<CString>(L"I(Pos. 2) / Imax", Percent(ratio(settings.marker2)));
    }
    const CQuantityRange& range = axis.GetRange();
    // Divides by n, not n - 1: index 5 of 10 samples is the fraction 0.5, and the last sample lies
    // one step before the axis end.
    const auto position = [&](size_t index) { return range.Interpolate(double(index) / double(n)); };
    AddResultValue(values, L"Left Max/2", position(left));
    AddResultValue(values, L"Right Max/2", position(right));
    AddResultValue(values, L"Span Max/2", position(right) - position(left));
}
