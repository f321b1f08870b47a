/*
 * Reduces an image region to one-dimensional profiles with unsigned 32-bit samples and measures
 * peaks in them. A line profile averages the box around a ROI's first contour across one axis; its
 * samples are stretched to the full 32-bit range, and the profile's value range leads back to
 * source values when the peaks are analysed. XT and Z profiles work in two steps: a Create
 * function makes an empty profile with a calibrated axis, then the matching Calculate function
 * fills it from the image and the ROI. Those two store fixed-point numbers, scaled by 1024 and
 * 1000, and the value range set at creation undoes that factor, so both steps must change
 * together. Sub-image and squeezed variants first derive a smaller image and then take the same Z
 * path.
 */
#include "roi/analyses/PSFROIAnalyse.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/MappedPlanes.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using KetraVessamo::CVeskMemoryAccess;
using Access = VeskHeld<CVeskMemoryAccess>;

// The largest unsigned 32-bit value, which a double holds exactly; a profile sample of this size
// stands for the top of the profile's value range.
constexpr double kFullScale = 4294967295.0;

// The index counts samples, not bytes. Copying the bytes instead of casting the pointer keeps the
// read valid for memory that is not aligned for T.
template <typename T> T SampleAt(const void* samples, uint64_t index) {
    T value;
    std::memcpy(&value, static_cast<const BYTE*>(samples) + index * sizeof(T), sizeof(T));
    return value;
}

// Half away from zero, held to the 32-bit range.
uint32_t StoredValue(double value) {
    // The cast below cuts off the fraction, so the half is added first: 2.5 becomes 3.0 and is
    // stored as 3, while 0.4 becomes 0.9 and is stored as 0.
    const double rounded = value > 0 ? value + 0.5 : value - 0.5;
    // Written as a negation so that NaN also ends here as 0; converting NaN or a negative number
    // to an unsigned integer would be undefined.
    if (!(rounded > 0))
        return 0;
    return rounded >= kFullScale ? 0xFFFFFFFFu : uint32_t(rounded);
}

// Holds a sum at the 32-bit maximum, where a plain cast would wrap round to a small value.
uint32_t Saturated(uint64_t value) {
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(value);
}

// Unlike StoredValue this keeps the sign and has no limits: -2.5 becomes -3 and -2.4 becomes -2.
// The value must fit 64 bits.
int64_t RoundHalfAway(double value) {
    return int64_t(value > 0 ? value + 0.5 : value - 0.5);
}

CQuantity Quantity(double value, const CString& unit) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, unit);
    return quantity;
}

// An image of one dimension and unsigned 32-bit samples whose value range is (minimum, maximum), not
// yet stored.
std::unique_ptr<CNDMultiDimImage> DescribeProfileImage(const CNDMultiDimImage& source,
                                                       const CNDDimensionSingle& axis,
                                                       const CQuantity& minimum, const CQuantity& maximum) {
    auto profile = std::make_unique<CNDMultiDimImage>(2);
    profile->AddDimension(axis, 0);
    CNDSampleDescription& samples = profile->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    samples.SetRange(CQuantityRange(minimum, maximum));
    samples.SetQuantityName(source.GetDescription()->GetSampleDescription().GetQuantityName());
    return profile;
}

// The described profile stored under the name; null when its samples cannot be made.
std::unique_ptr<CNDMultiDimImage> WithSamples(std::unique_ptr<CNDMultiDimImage> profile,
                                              const wchar_t* name) {
    // On failure the description is freed with the pointer, so a caller gets either a profile with
    // samples or null.
    if (!profile || !profile->CreateData())
        return nullptr;
    profile->SetNameAndComment(name, L"");
    return profile;
}

std::unique_ptr<CNDMultiDimImage> CreateProfileImage(const CNDMultiDimImage& source, const wchar_t* name,
                                                     const CNDDimensionSingle& axis, const CQuantity& minimum,
                                                     const CQuantity& maximum) {
    return WithSamples(DescribeProfileImage(source, axis, minimum, maximum), name);
}

// The range names the positions of the first and the last point, both in the same unit.
CNDDimensionSingle Axis(uint32_t kind, uint32_t size, double minimum, double maximum, const CString& unit) {
    CNDDimensionSingle axis;
    axis.GetDegreeOfFreedom().SetKind(kind);
    axis.SetSize(size);
    axis.SetRange(CQuantityRange(Quantity(minimum, unit), Quantity(maximum, unit)));
    return axis;
}

const CNDSampleDescription& SamplesOf(const CNDMultiDimImage& image) {
    return image.GetDescription()->GetSampleDescription();
}

// The factor that takes the largest value of the image's bit depth to 4294967295: with 255 for 8
// bits it is 16843009, so sample 128 becomes 2155905152. A depth below 1 counts as 1 bit, which
// keeps the divisor from being taken for 0 bits.
double Scale32(const CNDMultiDimImage& image) {
    return kFullScale / double(MaxValueOfBits(uint32_t(std::max(image.GetBitsPerSample(), 1))));
}

// Null when the memory could not be had or holds fewer than count samples, so callers test one
// pointer for both. The product is formed in 64 bits because count * 4 can exceed 32. The pointer
// leads into the access's memory, so the access has to outlive its use.
uint32_t* ProfileSamples(const Access& access, uint32_t count) {
    return access && access->GetSize() >= uint64_t(count) * 4
               ? reinterpret_cast<uint32_t*>(access->GetMemoryPtr())
               : nullptr;
}

} // namespace

// Each target point is the mean of acrossCount samples taken at right angles to the profile.
// Strides count samples, not bytes. The two unnamed parameters, the sizes of both axes, are not
// used to check bounds: the caller must have clipped first, count, across and acrossCount to the
// image.
template <typename T>
bool TCCalcPSF_ROI_Analyse<T>::AverageProfile(const void* samples, uint32_t first, uint32_t count,
                                              uint32_t across, uint32_t acrossCount, uint32_t profileStride,
                                              uint32_t, uint32_t acrossStride, uint32_t, uint32_t* target,
                                              double scale) {
    if (acrossCount == 0)
        return false;
    // With first 2, across 3, a profile stride of 1 and an across stride of 100, reading starts at
    // sample 302. The 64-bit products keep large images from overflowing.
    uint64_t p = uint64_t(first) * profileStride + uint64_t(across) * acrossStride;
    for (uint32_t point = 0; point < count; ++point, p += profileStride) {
        uint64_t sum = 0;
        for (uint32_t k = 0; k < acrossCount; ++k)
            sum += SampleAt<T>(samples, p + uint64_t(k) * acrossStride);
        // Scaling comes before rounding, so the fraction of the mean survives: 8-bit samples 10
        // and 11 average 10.5, which is stored as 176851595 and not as a scaled 10 or 11.
        target[point] = StoredValue(double(sum) / acrossCount * scale);
    }
    return true;
}

// Collects runs of neighbouring samples at or above the threshold that are at least minimumWidth
// long, keyed by their width. Only start, width and maximum are set here; AnalysePeaks fills in
// the rest.
template <typename T>
bool TCCalcPSF_ROI_Analyse<T>::FindPeaks(const void* samples, uint32_t n, uint32_t threshold,
                                         uint32_t minimumWidth, CPeakMap& peaks) {
    uint32_t run = 0;
    T runMaximum = 0;
    // Closes the run that ended just before index end and resets the state for the next one. For
    // samples 1, 5, 7, 6, 2 and threshold 5 it is called with end 4 and a run of 3, giving start
    // 1, width 3 and maximum 7.
    const auto record = [&](int64_t end) {
        if (run >= minimumWidth) {
            SPeak peak;
            peak.start = int32_t(end - run);
            peak.width = run;
            peak.maximum = runMaximum;
            peaks.insert({run, peak});
        }
        run = 0;
        runMaximum = 0;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const T value = SampleAt<T>(samples, i);
        if (value >= threshold) {
            if (run == 0 || value > runMaximum)
                runMaximum = value;
            ++run;
        } else {
            record(i);
        }
    }
    // A run that reaches the last sample meets no lower sample to close it; without this call that
    // peak would be lost.
    record(n);
    return true;
}

// Needs at least one sample, because index 0 is read without a check; AnalyseProfile calls it only
// when n is above 0.
template <typename T>
bool TCCalcPSF_ROI_Analyse<T>::GetMinMax(const void* samples, uint32_t n, uint32_t& minimum,
                                         uint32_t& maximum) {
    minimum = maximum = SampleAt<T>(samples, 0);
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t value = SampleAt<T>(samples, i);
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    return true;
}

// Works in two passes. The first takes each peak's mean, centroid and maximum positions and
// gathers the background and the largest value over all peaks; the second needs those finished
// totals for the half-maximum positions. The map must be ordered by start, since the background is
// sought between neighbouring peaks, and peak.maximum must still be in the units of the samples.
template <typename T>
bool TCCalcPSF_ROI_Analyse<T>::AnalysePeaks(const void* samples, uint32_t n, uint32_t initialBackground,
                                            double, CPeakMap& peaks) {
    const auto at = [&](int64_t index) { return SampleAt<T>(samples, uint64_t(index)); };
    // A single peak keeps the background passed in.
    double background = initialBackground;
    uint32_t largest = 0;
    int32_t mainCentroid = -1;
    const SPeak* previous = nullptr;
    size_t k = 0;
    for (auto& [key, peak] : peaks) {
        if (k >= 1) {
            // From the second peak on, the passed background is dropped and the lowest sample
            // between the peaks counts. For peaks starting at 10 and 30 that is the minimum over
            // 10 to 30, and a third at 50 extends it to 10 to 50; samples before the first start
            // or after the last have no say.
            if (k == 1)
                background = at(previous->start);
            for (int64_t i = previous->start; i <= peak.start; ++i)
                background = std::min(background, double(at(i)));
        }
        peak.firstMaxIndex = peak.lastMaxIndex = -1;
        uint64_t sum = 0;
        double moment = 0;
        bool holdsLargest = false;
        for (uint32_t j = 0; j < peak.width; ++j) {
            const uint32_t value = at(int64_t(peak.start) + j);
            sum += value;
            moment += double(j) * value;
            // No sample of the run exceeds peak.maximum, so this picks the samples equal to it.
            // The first and last of them mark both ends of a flat or repeated top.
            if (value >= peak.maximum) {
                // Strictly greater, so among peaks of equal height the leftmost stays the main
                // one.
                if (value > largest) {
                    largest = value;
                    holdsLargest = true;
                }
                if (peak.firstMaxIndex < 0)
                    peak.firstMaxIndex = peak.start + int32_t(j);
                peak.lastMaxIndex = peak.start + int32_t(j);
            }
        }
        peak.mean = peak.width > 0 ? double(sum) / peak.width : 0.0;
        // The intensity-weighted mean offset, rounded to the nearest sample. Values 1, 2, 3 from
        // start 10 give moment 8 and sum 6, so 1.33 + 0.5 is cut to 1 and the centroid is 11. With
        // a sum of 0 it is the start, and nothing is divided by 0.
        peak.centroid = peak.start + int32_t(sum > 0 ? moment / double(sum) + 0.5 : 0.5);
        if (holdsLargest)
            mainCentroid = peak.centroid;
        previous = &peak;
        ++k;
    }
    for (auto& [key, peak] : peaks) {
        peak.mainPeakCentroid = mainCentroid;
        peak.background = background;
        peak.globalMaximum = largest;
        // The level midway between background and maximum, rounded to a whole sample value:
        // maximum 101 over background 20 gives 60.5 and so 61.
        const T half = T(int64_t((peak.maximum - background) * 0.5 + background + 0.5));
        // Without a crossing a side keeps the centroid: that side reads as zero width.
        peak.leftHalfMaximum = peak.rightHalfMaximum = peak.centroid;
        // The part of the step from one sample to the next at which the half level is met, by
        // linear interpolation. Equal neighbours would divide by zero and give 0 instead.
        const auto fraction = [&](double previousValue, double value) {
            return value == previousValue ? 0.0 : (half - previousValue) / (value - previousValue);
        };
        // The left side is searched from the first maximum and the right side from the last, so a
        // dip between two equal maxima is not taken for an edge. Both searches may leave the
        // peak's own run and go on to the ends of the profile.
        int64_t index = peak.firstMaxIndex > 0 ? peak.firstMaxIndex : peak.centroid;
        double previousValue = at(index);
        for (; index >= 0; --index) {
            const T value = at(index);
            if (value <= half) {
                // The previous sample lies one to the right. With 80 at index 11, 40 at index 10
                // and half 60, the fraction is 0.5 and the crossing lies at 10.5.
                peak.leftHalfMaximum = double(index) + 1 - fraction(previousValue, value);
                break;
            }
            previousValue = value;
        }
        index = peak.lastMaxIndex > 0 ? peak.lastMaxIndex : peak.centroid;
        previousValue = at(index);
        for (; index < int64_t(n); ++index) {
            const T value = at(index);
            if (value <= half) {
                // The mirror case: 70 at index 20 and 50 at index 21 with half 60 give 21 - 1 +
                // 0.5, which is 20.5.
                peak.rightHalfMaximum = double(index) - 1 + fraction(previousValue, value);
                break;
            }
            previousValue = value;
        }
    }
    return true;
}

// The member templates are defined in this source file, so code elsewhere can link only against
// the types instantiated here.
template class TCCalcPSF_ROI_Analyse<uint8_t>;
template class TCCalcPSF_ROI_Analyse<uint16_t>;
template class TCCalcPSF_ROI_Analyse<uint32_t>;

// Makes the empty profile for count samples from start on, with an axis that keeps the physical
// positions they have in the image. The samples are left for the caller to fill.
std::unique_ptr<CNDMultiDimImage> CreateLineProfileImage(const CNDMultiDimImage* image, uint32_t start,
                                                         uint32_t count, bool alongY) {
    CNDDimensionSingle source;
    if (!image || !image->GetDescription() || count == 0 || !image->GetDimension(alongY ? 1 : 0, source))
        return nullptr;
    const CQuantityRange& range = source.GetRange();
    const double minimum = range.GetMinimum().GetValue();
    const uint32_t n = source.GetSize();
    // The range spans the first to the last sample, hence n - 1 steps: 11 samples over 0 to 5 are
    // 0.5 apart, and start 2 with count 4 gives an axis from 1.0 to 2.5. A single sample has no
    // spacing.
    const double spacing = n > 1 ? (range.GetMaximum().GetValue() - minimum) / (n - 1) : 0.0;
    const CString unit = range.GetMinimum().GetUnitText();
    // The axis is of kind X even for a profile along y. Adding start as a double avoids a 32-bit
    // wrap.
    const CNDDimensionSingle axis = Axis(NDKind::X, count, minimum + start * spacing,
                                         minimum + (double(start) + count - 1) * spacing, unit);
    // The value range is that of the source's bit depth although the samples are stored at full
    // 32-bit scale; AnalyseProfile relies on this to turn stored values back into source values.
    return CreateProfileImage(
        *image, L"Profile", axis, Quantity(0, L""),
        Quantity(MaxValueOfBits(uint32_t(std::max(image->GetBitsPerSample(), 1))), L""));
}

// Only the first contour is used, and only its bounding box: every pixel in the box counts,
// whatever the contour's shape. Null for an unusable ROI or image, a box outside the image, or
// samples that cannot be read or created.
std::unique_ptr<CNDMultiDimImage> CNDILAlgorithmPSF_ROI_Analyse::CreateProfile(const CNDMultiDimImage* image,
                                                                               CROI* roi, bool alongY) {
    if (!CLValidObject<0>::IsValid(roi) || roi->GetContourCount() < 1)
        return nullptr;
    const CImageAnalyser analyser(image);
    std::pair<uint32_t, uint32_t> ranges[2];
    // Looks up stride (first) and size (second) of the first two dimensions, so that the averaging
    // works along either of them.
    for (int32_t d = 0; d < 2; ++d) {
        uint32_t kind = 0;
        if (!analyser.GetDimensionDOF(d, kind) || !analyser.GetDimensionRange(kind, ranges[d]))
            return nullptr;
    }
    CPSRepContour* contour = roi->GetPointSet()->GetContour(0);
    if (!contour || contour->GetVertexCount() < 1)
        return nullptr;
    int64_t low[2], high[2];
    for (int32_t v = 0; v < contour->GetVertexCount(); ++v) {
        const double* vertex = contour->GetVertex(v);
        for (int32_t d = 0; d < 2; ++d) {
            // Vertices are rounded to pixels before they are compared, and both ends belong to the
            // box: x from 2.4 to 9.6 becomes 2 to 10, which is 9 columns.
            const int64_t value = RoundHalfAway(vertex[d]);
            low[d] = v == 0 ? value : std::min(low[d], value);
            high[d] = v == 0 ? value : std::max(high[d], value);
        }
    }
    // Clips the box to the image, so -5 to 120 in 100 columns becomes 0 to 99. AverageProfile does
    // no bounds check of its own and depends on this; it also ensures that both counts are at
    // least 1.
    for (int32_t d = 0; d < 2; ++d) {
        const int64_t size = ranges[d].second;
        low[d] = std::max<int64_t>(low[d], 0);
        if (low[d] >= size || high[d] <= 0)
            return nullptr;
        high[d] = std::min(high[d], size - 1);
    }
    const int32_t along = alongY ? 1 : 0, across = 1 - along;
    const uint32_t first = uint32_t(low[along]), count = uint32_t(high[along] - low[along] + 1);
    std::unique_ptr<CNDMultiDimImage> profile = CreateLineProfileImage(image, first, count, alongY);
    if (!profile)
        return nullptr;
    Access source(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    Access target(profile->GetDataPointer(KetraVessamo::VeskFlushSync));
    uint32_t* values = ProfileSamples(target, count);
    const int32_t bits = image->GetBitsPerSample();
    // Stays false when either memory is missing or no calculator ran, so a profile with unfilled
    // samples is not handed out.
    bool averaged = false;
    if (source && values)
        DispatchBySampleBits(bits, [&](auto sample) {
            TCCalcPSF_ROI_Analyse<decltype(sample)> calculator{uint32_t(bits)};
            averaged = calculator.AverageProfile(
                source->GetMemoryPtr(), first, count, uint32_t(low[across]),
                uint32_t(high[across] - low[across] + 1), ranges[along].first, ranges[along].second,
                ranges[across].first, ranges[across].second, values, Scale32(*image));
        });
    if (!averaged)
        return nullptr;
    return profile;
}

// Reports at most three peaks, the widest ones, ordered from left to right. thresholdFraction
// refers to the full 32-bit scale, not to the profile's own maximum. The output is cleared first,
// so a failed check leaves no peaks from an earlier call.
bool CNDILAlgorithmPSF_ROI_Analyse::AnalyseProfile(const CNDMultiDimImage* profile, double thresholdFraction,
                                                   uint32_t minimumWidth,
                                                   std::vector<CCalcPSF_ROI_Analyse::SPeak>& peaks) {
    peaks.clear();
    const CImageAnalyser analyser(profile);
    if (!analyser.IsImageValid())
        return false;
    const int32_t bits = profile->GetBitsPerSample();
    CNDDimensionSingle axis;
    profile->GetDimension(0, axis);
    const uint32_t n = axis.GetSize();
    Access data(profile->GetDataPointer(KetraVessamo::VeskFlushNone));
    const int32_t bytes = profile->GetDescription()->GetBytesPerSample();
    // Checks the buffer against the axis before the calculators read it, since they trust n.
    if (bits < 1 || bits > 32 || !data || data->GetSize() < uint64_t(n) * uint64_t(std::max(bytes, 1)))
        return false;
    const CQuantityRange range = SamplesOf(*profile).GetRange();
    // Takes a stored value back into the profile's value range, rounded to a whole number: for the
    // range 0 to 255, 2155905152 is 128/255 of full scale and becomes 128.
    const auto toSourceUnits = [&](double value) {
        return double(RoundHalfAway(range.Interpolate(value / kFullScale).GetValue()));
    };
    // Clamping keeps the conversion to unsigned defined for fractions outside 0 to 1; 0.5 gives
    // 2147483647.
    const uint32_t threshold = uint32_t(std::clamp(kFullScale * thresholdFraction, 0.0, kFullScale));
    return DispatchBySampleBits(bits, [&](auto sample) {
        TCCalcPSF_ROI_Analyse<decltype(sample)> calculator{uint32_t(bits)};
        const void* samples = data->GetMemoryPtr();
        CCalcPSF_ROI_Analyse::CPeakMap byWidth, byStart;
        calculator.FindPeaks(samples, n, threshold, minimumWidth, byWidth);
        // Runs from the greatest width downwards and stops at three. Re-keying by start gives the
        // left-to-right order that AnalysePeaks needs.
        for (auto it = byWidth.rbegin(); it != byWidth.rend() && byStart.size() < 3; ++it) {
            if (it->second.width < minimumWidth)
                break;
            byStart.insert({uint32_t(it->second.start), it->second});
        }
        uint32_t minimum = 0, maximum = 0;
        if (n > 0)
            calculator.GetMinMax(samples, n, minimum, maximum);
        // Has to come before the conversion below, because it compares peak.maximum with the
        // stored samples.
        calculator.AnalysePeaks(samples, n, minimum, 1.0, byStart);
        for (auto& [start, peak] : byStart) {
            // A negative result is raised to 0 first, since converting it to unsigned would be
            // undefined. The background is a double and may stay negative.
            peak.maximum = uint32_t(std::max(0.0, toSourceUnits(peak.maximum)));
            peak.background = toSourceUnits(peak.background);
            peak.globalMaximum = uint32_t(std::max(0.0, toSourceUnits(peak.globalMaximum)));
            peaks.push_back(peak);
        }
    });
}

// Prepares one point per line of every block, with the blocks laid end to end. The samples are
// filled by CalculateXTProfile.
std::unique_ptr<CNDMultiDimImage> CreateXTProfileImage(const CNDMultiDimImage* image) {
    CNDDimensionSingle lines;
    if (!image || !image->GetDescription() || !image->GetDimension(1, lines))
        return nullptr;
    CNDILSubSpaceIterator blocks;
    if (!blocks.Attach(const_cast<CNDMultiDimImage*>(image)) || !blocks.AttachBlockwise())
        return nullptr;
    const uint32_t count = uint32_t(blocks.GetCount());
    const CQuantityRange& range = lines.GetRange();
    // The axis starts at 0 and repeats the line range once per block: 512 lines over 2 units in 3
    // blocks give 1536 points from 0 to 6.
    const double length = count * (range.GetMaximum().GetValue() - range.GetMinimum().GetValue());
    const CNDDimensionSingle axis = Axis(lines.GetDegreeOfFreedom().GetKind(), lines.GetSize() * count, 0,
                                         length, range.GetMinimum().GetUnitText());
    const CNDSampleDescription& samples = SamplesOf(*image);
    // Dividing by 1024 matches the 10-bit shift in SumLines. For 8-bit samples with range 0 to 255
    // the maximum is about 4194304, so a stored 1024 reads as 1.
    return CreateProfileImage(*image, L"XT Profile", axis, samples.GetMinimum(),
                              samples.GetMaximum().Multiply(Scale32(*image) / 1024.0));
}

namespace {

// Per line the samples from column left on, width of them, each shifted left by 10 bits.
template <typename T>
void SumLines(const BYTE* data, uint32_t lines, uint32_t lineStride, uint32_t left, uint32_t width,
              bool average, uint32_t* target) {
    // Shifting before the division keeps ten bits of fraction: the average of 1 and 2 is (1024 +
    // 2048) / 2 = 1536, that is 1.5. An average needs a width above 0, which the caller ensures.
    for (uint32_t y = 0; y < lines; ++y) {
        uint64_t sum = 0;
        for (uint32_t i = 0; i < width; ++i)
            sum += uint64_t(SampleAt<T>(data, uint64_t(y) * lineStride + left + i)) << 10;
        // Sums can outgrow 32 bits: 65 columns of the 16-bit value 65535 already do, and are held
        // at the maximum.
        target[y] = Saturated(average ? sum / width : sum);
    }
}

} // namespace

// Fills a profile made by CreateXTProfileImage. Only the left and right edges of the ROI's
// bounding box are used; every line of every block gives a point, whatever the box's height. A
// false result part-way leaves the points of earlier blocks written.
bool CalculateXTProfile(const CNDMultiDimImage* image, CNDMultiDimImage* xtProfile, CROI* roi,
                        int32_t average) {
    if (!image || !xtProfile || !roi)
        return false;
    SROIRect box;
    roi->GetBoundingBox(box);
    box = box.Ordered();
    CNDILSubSpaceIterator blocks;
    CNDDimensionSingle profileAxis;
    if (!blocks.Attach(const_cast<CNDMultiDimImage*>(image)) || !blocks.AttachBlockwise() ||
        !xtProfile->GetDimension(0, profileAxis))
        return false;
    Access target(xtProfile->GetDataPointer(KetraVessamo::VeskFlushSync));
    uint32_t* values = ProfileSamples(target, profileAxis.GetSize());
    if (!values)
        return false;
    for (int32_t k = 0; k < blocks.GetCount(); ++k) {
        blocks.SetPosition(k);
        std::unique_ptr<CNDMultiDimImage> block = blocks.CreateSubImage();
        const CNDImageDescription* description = block ? block->GetDescription() : nullptr;
        if (!description || description->GetDimensionCount() < 2) {
            // Each way out of the loop body hands the sub-image back to the iterator; a new early
            // return has to do the same.
            blocks.ReleaseSubImage(std::move(block));
            return false;
        }
        const CNDDimensionSingle& columns = *description->GetDimension(0);
        const CNDDimensionSingle& lines = *description->GetDimension(1);
        // The right edge is exclusive, so a box from 10 to 20 covers columns 10 to 19. Clamping
        // both edges to the image leaves width 0 for a box beside it.
        const int64_t left = std::clamp<int64_t>(int64_t(box.left), 0, columns.GetSize());
        const int64_t right = std::clamp<int64_t>(int64_t(box.right), 0, columns.GetSize());
        const uint32_t width = uint32_t(std::max<int64_t>(right - left, 0));
        const uint64_t firstIndex = uint64_t(k) * lines.GetSize();
        // SumLines steps by one sample per column, so the column stride must be 1. Width 0 would
        // divide by zero when averaging, and the last test keeps the block's lines inside the
        // profile.
        if (width == 0 || columns.GetStride() != 1 || firstIndex + lines.GetSize() > profileAxis.GetSize()) {
            blocks.ReleaseSubImage(std::move(block));
            return false;
        }
        {
            // The inner scope ends the access to the block's data before the block is released
            // below.
            Access data(block->GetDataPointer(KetraVessamo::VeskFlushNone));
            // The last line needs only its columns, not a full stride: 100 lines with stride 512,
            // 500 columns and 2 bytes need (99 * 512 + 500) * 2 = 102376 bytes.
            const uint64_t needed = (uint64_t(lines.GetSize() - 1) * lines.GetStride() + columns.GetSize()) *
                                    uint64_t(description->GetBytesPerSample());
            if (data && data->GetSize() >= needed) {
                const auto sum = [&](auto sample) {
                    // Only the value 1 selects the average; any other value of average gives the
                    // sum.
                    SumLines<decltype(sample)>(data->GetMemoryPtr(), lines.GetSize(), lines.GetStride(),
                                               uint32_t(left), width, average == 1, values + firstIndex);
                };
                switch (description->GetBytesPerSample()) {
                case 1:
                    sum(uint8_t{});
                    break;
                case 2:
                    sum(uint16_t{});
                    break;
                case 4:
                    sum(uint32_t{});
                    break;
                default:
                    break;
                }
            }
        }
        blocks.ReleaseSubImage(std::move(block));
    }
    return true;
}

std::unique_ptr<CNDMultiDimImage> CreateZProfileImage(const CNDMultiDimImage* image) {
    return WithSamples(DescribeZProfileImage(image), L"Z Profile");
}

// Builds the description alone, without samples, for callers that need just the axis and the value
// range.
std::unique_ptr<CNDMultiDimImage> DescribeZProfileImage(const CNDMultiDimImage* image) {
    if (!image || !image->GetDescription() || image->GetDimensionCount() < 2)
        return nullptr;
    // An image without a third dimension gets a profile of a single point.
    CNDDimensionSingle axis = Axis(NDKind::Z, 1, 0, 0, L"");
    CNDDimensionSingle third;
    if (image->GetDimension(2, third)) {
        const CQuantityRange& range = third.GetRange();
        const double low = std::min(range.GetMinimum().GetValue(), range.GetMaximum().GetValue());
        const double high = std::max(range.GetMinimum().GetValue(), range.GetMaximum().GetValue());
        const uint32_t kind = third.GetDegreeOfFreedom().GetKind();
        const CString unit = range.GetMinimum().GetUnitText();
        // A Z axis is shifted to start at 0, while another kind keeps its positions: 30 to 10 in Z
        // becomes 0 to 20, and times 5 to 65 stay. Both ascend even where the source descends,
        // which CalculateZProfile makes up for.
        axis = kind == NDKind::Z ? Axis(kind, third.GetSize(), 0, high - low, unit)
                                 : Axis(kind, third.GetSize(), low, high, unit);
    }
    const CNDSampleDescription& samples = SamplesOf(*image);
    const CQuantity minimum = samples.GetMinimum();
    // The 0.001 undoes the factor 1000 with which CalculateZProfile stores its means: for 8-bit
    // samples with range 0 to 255 the maximum is 4294967.295, so a stored 128000 reads as 128.
    const CQuantity maximum = Quantity(
        minimum.GetValue() + (samples.GetMaximum().GetValue() - minimum.GetValue()) * Scale32(*image) * 0.001,
        samples.GetMaximum().GetUnitText());
    return DescribeProfileImage(*image, axis, minimum, maximum);
}

// Writes the mean under the ROI's mask for each plane into a profile made by CreateZProfileImage
// or one of its variants. progress may be null.
bool CalculateZProfile(const CNDMultiDimImage* image, CNDMultiDimImage* zProfile, CROI* roi,
                       CIToolCtrl_Progress* progress) {
    // The progress ends complete on every path.
    struct SCompletion {
        CIToolCtrl_Progress* progress;
        ~SCompletion() {
            if (progress)
                progress->Complete();
        }
    } completion{progress};
    CNDDimensionSingle profileAxis;
    if (!image || !zProfile || !roi || !image->GetDescription() || !zProfile->GetDimension(0, profileAxis))
        return false;
    bool backwards = false;
    CNDDimensionSingle third;
    if (image->GetDimension(2, third)) {
        const CQuantityRange& a = third.GetRange();
        const CQuantityRange& b = profileAxis.GetRange();
        // Only the sign matters: source 30 to 10 against profile 0 to 20 gives 20 / -20, so the
        // order is reversed. With a single plane both spans can be 0; the ratio is then NaN, the
        // test below fails and the order stays forwards.
        const double ratio = (a.GetMinimum().GetValue() - a.GetMaximum().GetValue()) /
                             (b.GetMinimum().GetValue() - b.GetMaximum().GetValue());
        backwards = ratio < 0;
    }
    CPointSet* mask = roi->GetPointSet();
    if (!mask || mask->GetPointMapCount() > 1)
        return false;
    const CMappedPlanes planes(*image);
    if (!planes.IsValid())
        return false;
    Access target(zProfile->GetDataPointer(KetraVessamo::VeskFlushSync));
    const uint32_t size = profileAxis.GetSize();
    uint32_t* values = ProfileSamples(target, size);
    if (!values)
        return false;
    // The mask's runs are worked out once and reused for every plane.
    const CPlaneMaskRuns runs(*mask, planes.GetWidth(), planes.GetHeight());
    // Stops at the shorter of profile and stack, so neither is overrun.
    for (uint32_t k = 0; k < size && k < planes.GetPlaneCount(); ++k) {
        SMaskedSum masked;
        planes.Sum(planes.GetPlaneOffset(k), runs, masked);
        // A plane without masked samples has no mean: it reads as 0.
        const double value =
            masked.count > 0 ? std::floor(double(masked.sum) * 1000.0 / double(masked.count)) : 0.0;
        // Means are stored in thousandths, cut off: a sum of 1000 over 3 samples becomes 333333.
        // Values from full scale on are held there, which means above about 4294967. Reversed,
        // plane 0 of 20 goes to point 19.
        values[backwards ? size - 1 - k : k] = value >= kFullScale ? 0xFFFFFFFFu : uint32_t(value);
        if (progress)
            progress->AddFraction(1.0 / size);
    }
    return true;
}

std::unique_ptr<CNDMultiDimImage> CreateProfileSubImage(const CNDMultiDimImage* image,
                                                        const std::array<uint32_t, 3>& dofs) {
    const CImageAnalyser analyser(image);
    return analyser.IsImageValid() ? analyser.CreateSpatialSubImage(0, dofs, 2) : nullptr;
}

std::unique_ptr<CNDMultiDimImage> CreateProfileSqueezedImage(const CNDMultiDimImage* image) {
    if (!CImageAnalyser(image).IsImageValid())
        return nullptr;
    // The cast is needed because CreateSqueezed is not a const method.
    return const_cast<CNDMultiDimImage*>(image)->CreateSqueezed();
}

// Pass the same dofs as to CreateZProfileImageOfSubImage, so that the planes match the profile's
// points. The sub-image lives until the calculation is done.
bool CalculateZProfileOfSubImage(const CNDMultiDimImage* image, const std::array<uint32_t, 3>& dofs,
                                 CNDMultiDimImage* zProfile, CROI* roi, CIToolCtrl_Progress* progress) {
    const std::unique_ptr<CNDMultiDimImage> sub = CreateProfileSubImage(image, dofs);
    return sub && CalculateZProfile(sub.get(), zProfile, roi, progress);
}

// A missing sub-image is passed on as null, which gives a null profile.
std::unique_ptr<CNDMultiDimImage> CreateZProfileImageOfSubImage(const CNDMultiDimImage* image,
                                                                const std::array<uint32_t, 3>& dofs) {
    const std::unique_ptr<CNDMultiDimImage> sub = CreateProfileSubImage(image, dofs);
    return CreateZProfileImage(sub.get());
}

std::unique_ptr<CNDMultiDimImage> CreateZProfileImageOfSqueezed(const CNDMultiDimImage* image) {
    const std::unique_ptr<CNDMultiDimImage> squeezed = CreateProfileSqueezedImage(image);
    return CreateZProfileImage(squeezed.get());
}

// If squeezing fails, the null image makes CalculateZProfile return false, and the progress is
// still completed there.
bool CalculateZProfileOfSqueezed(const CNDMultiDimImage* image, CNDMultiDimImage* zProfile, CROI* roi,
                                 CIToolCtrl_Progress* progress) {
    const std::unique_ptr<CNDMultiDimImage> squeezed = CreateProfileSqueezedImage(image);
    return CalculateZProfile(squeezed.get(), zProfile, roi, progress);
}
