#pragma once
// Histograms of images as one-dimensional images of 32-bit counts, one bin per sample value: made
// for an image and a bit depth, filled from an image (inside a region's mask when one is given), and
// reduced to statistics.

#include "foundation/Quantity.h"
#include "foundation/QuantityRange.h"
#include "imagetools/processing/core/NDILToolIAHistogram.h"
#include "imagetools/processing/core/PointSetRunIterator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CIToolCtrl_Progress;
class CNDDimensionSingle;
class CNDMultiDimImage;
class CROI;

// Counted pixels, mean, variance, standard deviation, average deviation, mean energy, RMS, skewness,
// maximum and minimum, in the units of the histogram's axis.
using SStatisticValues = std::array<CQuantity, 10>;

// Sums over the bins i with counts c and the mean bin m: d = i - m.
struct SHistogramMoments {
    uint32_t total = 0;
    double firstSum = 0;           // c * i
    double secondCentralSum = 0;   // c * d^2
    double absoluteCentralSum = 0; // c * |d|
    double squareSum = 0;          // c * i^2
    double thirdCentralSum = 0;    // c * d^3
    uint32_t highestOccupied = 0;  // 0 when none
    uint32_t lowestOccupied = 0;   // bin count + 2 when none
};

// |maximum - minimum|.
CQuantity GetAbsoluteSpan(const CQuantityRange& range);
// 2^bits bins (768 for 24-bit colour) over the image's sample range, all counts 0, named "Histogram";
// null without an image or for a depth outside 1 to 24.
std::unique_ptr<CNDMultiDimImage> CreateHistogram(const CNDMultiDimImage* image, int32_t bits);
// The axis CreateHistogram gives the histogram of the image and depth; false when it would make none.
bool GetHistogramAxis(const CNDMultiDimImage* image, int32_t bits, CNDDimensionSingle& axis);
// The histogram has the data and the axis that CreateHistogram would give it for the image and depth.
bool IsHistogramOf(const CNDMultiDimImage& histogram, const CNDMultiDimImage* image, int32_t bits);
// Without a region the counts become those of every sample of the image; with one, the samples under
// its mask in every plane are added to the counts, the progress advancing by plane. Samples are
// folded into the bins as by CNDILToolIAHistogram; values without a bin are skipped. The progress is
// completed unless a plane's samples are neither 1 nor 2 bytes wide; false then and for a missing
// argument.
bool FillHistogram(CNDMultiDimImage* histogram, CNDMultiDimImage* image, CROI* roi,
                   CIToolCtrl_Progress* progress = nullptr);
// The counts become those of the image's first frames (its planes, the outer dimensions counted
// in order, the first fastest), as many as given and never more than it has: the frames a scan has
// taken so far, the others holding no samples yet. The progress is completed; false for a missing
// image or histogram.
bool FillHistogramOfFirstFrames(CNDMultiDimImage* histogram, CNDMultiDimImage* image, int32_t frames,
                                CIToolCtrl_Progress* progress = nullptr);
// The counts of the whole image, each bin then holding the sum of itself and all bins before it.
bool FillCumulativeHistogram(CNDMultiDimImage* histogram, CNDMultiDimImage* image);
void ComputeHistogramMoments(uint32_t binCount, const uint32_t* counts, SHistogramMoments& moments);
// False, leaving the record, for a histogram that has not exactly one dimension or no bins.
bool ComputeHistogramStatistics(const CNDMultiDimImage* histogram, SStatisticValues& values);
// The same statistics of n counts whose bins span the range.
void ComputeCountStatistics(const CQuantityRange& range, uint32_t n, const uint32_t* counts,
                            SStatisticValues& values);
// The text that the statistic of that index shows in place of its value: a dash for every intensity
// (all but the count) of a record that counted no pixel, as of a region wholly beyond the image, whose
// intensities are only placeholders (a minimum beyond the range); none where the value stands.
std::optional<CString> NoValueText(const SStatisticValues& values, size_t statistic);
// Adds the counts of the image's samples under the region's mask in every plane, folded into the bins
// as FillHistogram does; false as FillHistogram with a region.
bool AccumulateRegionCounts(CNDMultiDimImage& image, CROI& roi, uint32_t* counts, size_t binCount);

// Adds one to the bin of every sample >> shift of the first image of every run, skipping values
// without a bin.
template <typename Sample>
void CountRunSamples(CPointSetRunIterator& runs, uint32_t* counts, size_t binCount, uint32_t shift) {
    for (PSRunCookie cursor = runs.Begin(); cursor != 0;) {
        uint32_t length = 0;
        if (const BYTE* samples = runs.GetRunFirstImage(cursor, length))
            CNDILToolIAHistogram::CountSamples<Sample>(counts, binCount, samples, length, shift, 0, 1);
    }
}
