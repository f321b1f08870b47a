/*
 * Makes one-dimensional images of 32-bit counts, fills them from an image's samples and reduces
 * them to statistics. GetHistogramAxis alone decides the bins, so CreateHistogram and
 * IsHistogramOf agree on them. Counting without a region is left to CNDILToolIAHistogram; with a
 * region it passes through CountInsideRegion and VisitRegionRuns, plane by plane, and adds to what
 * the bins already hold. Statistics take two steps: ComputeHistogramMoments sums over bin indices,
 * then ComputeCountStatistics turns those sums into the units of the axis.
 */
#include "imagetools/processing/core/HistogramTools.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using KetraVessamo::CVeskMemoryAccess;

// Hands the runs of each mask in every plane, with the mask's index and the width of the plane's
// samples, to the visitor, every plane mapped once for all masks; false, leaving the progress, at a
// plane whose samples are neither 1 nor 2 bytes wide.
template <typename RunVisitor>
bool VisitRegionRuns(CNDMultiDimImage& image, const std::vector<CPointSet*>& masks,
                     CIToolCtrl_Progress* progress, RunVisitor&& visit) {
    // The image's memory stays open for the whole walk instead of being opened again for each use.
    const VeskHeld<KetraVessamo::CVeskMemoryLock> open(image.LockMemory(false));
    CNDILSubSpaceIterator planes;
    if (!planes.Attach(&image) || !planes.AttachBlockwise())
        return false;
    for (int32_t index = 0; index < planes.GetCount(); ++index) {
        planes.SetPosition(index);
        std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
        if (!plane)
            return false;
        const int32_t bytes = plane->GetDescription()->GetBytesPerSample();
        // A width other than 1 or 2 skips this loop, so the visitor never has to handle it. The
        // plane is still handed back to the iterator below before the walk ends with false.
        for (size_t k = 0; k < masks.size() && (bytes == 1 || bytes == 2); ++k) {
            // Each mask gets an iterator of its own, so the runs that reach the visitor belong to
            // mask k alone.
            CPointSetRunIterator runs;
            runs.SetImage(plane.get());
            runs.AddPointSet(masks[k]);
            visit(runs, bytes, k);
            runs.Destroy();
        }
        planes.ReleaseSubImage(std::move(plane));
        if (bytes != 1 && bytes != 2)
            return false;
        // Equal steps that add up to 1 over the whole walk: with 4 planes each one adds 0.25.
        if (progress)
            progress->AddFraction(1.0 / planes.GetCount());
    }
    return true;
}

// Adds the samples under the mask of every plane to their bins.
bool CountInsideRegion(CNDMultiDimImage& image, CPointSet& mask, uint32_t* bins, size_t binCount,
                       CIToolCtrl_Progress* progress) {
    // The shift depends on both the image's bit depth and the number of bins, so the same image
    // can be folded into a coarser histogram.
    const uint32_t shift =
        CNDILToolIAHistogram::GetBinShift(image.GetDescription()->GetBitsPerSample(), binCount);
    // Counted in private memory, which the increments reach faster than the shared histogram's.
    std::vector<uint32_t> counts(binCount, 0);
    const bool walked =
        VisitRegionRuns(image, {&mask}, progress, [&](CPointSetRunIterator& runs, int32_t bytes, size_t) {
            // The width decides the type the bytes are read as. VisitRegionRuns lets only 1 and 2
            // through, so the other branch means 2.
            if (bytes == 1)
                CountRunSamples<uint8_t>(runs, counts.data(), binCount, shift);
            else
                CountRunSamples<uint16_t>(runs, counts.data(), binCount, shift);
        });
    // Added rather than assigned, so earlier contents of the bins remain and repeated calls
    // accumulate. This also runs when the walk stopped early: the planes counted until then are in
    // the bins although the result is false.
    for (size_t i = 0; i < binCount; ++i)
        bins[i] += counts[i];
    return walked;
}

} // namespace

CQuantity GetAbsoluteSpan(const CQuantityRange& range) {
    return range.GetSpan().Abs();
}

bool GetHistogramAxis(const CNDMultiDimImage* image, int32_t bits, CNDDimensionSingle& axis) {
    if (!image || !image->GetDescription() || bits < 1 || bits > 24)
        return false;
    const CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
    const uint32_t kind = CNDDegreeOfFreedom::FromCode(samples.GetMinimum().GetUnitText());
    axis = CNDDimensionSingle();
    // The kind of the axis follows from the unit of the sample range's minimum; a unit that stands
    // for no known kind makes it an intensity axis.
    axis.GetDegreeOfFreedom().SetKind(kind != NDKind::Undefined ? kind : NDKind::Intensity);
    axis.SetRange(samples.GetRange());
    // A depth of 8 gives 256 bins and one of 16 gives 65536. Depth 24 is the exception, with 3 *
    // 256 = 768 bins instead of 2^24.
    axis.SetSize(bits == 24 ? 768u : uint32_t(1) << bits);
    return true;
}

// Builds the axis the image calls for and compares size, range and kind with the one found. The
// order of the chain matters: both axes are filled before they are compared. The counts themselves
// are not looked at, so a histogram filled from another image of the same depth, range and kind
// passes too.
bool IsHistogramOf(const CNDMultiDimImage& histogram, const CNDMultiDimImage* image, int32_t bits) {
    CNDDimensionSingle wanted, axis;
    return GetHistogramAxis(image, bits, wanted) && histogram.HasData() && histogram.GetDimensionCount() == 1 &&
           histogram.GetDescription()->GetBytesPerSample() == 4 && histogram.GetDimension(0, axis) &&
           axis.GetSize() == wanted.GetSize() && axis.GetRange() == wanted.GetRange() &&
           axis.GetDegreeOfFreedom().GetKind() == wanted.GetDegreeOfFreedom().GetKind();
}

std::unique_ptr<CNDMultiDimImage> CreateHistogram(const CNDMultiDimImage* image, int32_t bits) {
    CNDDimensionSingle axis;
    if (!GetHistogramAxis(image, bits, axis))
        return nullptr;
    auto histogram = std::make_unique<CNDMultiDimImage>(2);
    histogram->AddDimension(axis, 0);
    CNDSampleDescription& counts = histogram->GetDescription()->GetSampleDescription();
    CQuantityRange range;
    // The upper end is 2^32 - 1, the largest value a 32-bit bin can hold, so every possible count
    // lies inside the declared range.
    range.Set(0, 4294967295.0, L"");
    counts.SetRange(range);
    counts.SetBitsPerSample(32);
    counts.SetBytesPerSample(4);
    counts.SetQuantityName(L"Counts");
    histogram->SetNameAndComment(L"Histogram", L"");
    if (!histogram->CreateData())
        return nullptr;
    VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!data)
        return nullptr;
    // The zeros are needed because FillHistogram with a region only adds to the bins.
    std::memset(data->GetMemoryPtr(), 0, data->GetSize());
    return histogram;
}

bool FillHistogram(CNDMultiDimImage* histogram, CNDMultiDimImage* image, CROI* roi,
                   CIToolCtrl_Progress* progress) {
    if (!histogram || !image || !image->GetDescription() || histogram->GetDimensionCount() != 1) {
        if (progress)
            progress->Complete();
        return false;
    }
    if (!roi) {
        CNDILToolIAHistogram counting;
        counting.SetSourceImage(image);
        counting.SetTargetImage(histogram);
        counting.SetSourceDescription(image->GetDescription());
        counting.Execute();
    } else {
        CPointSet* mask = roi->GetPointSet();
        VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
        // The number of bins comes from the size of the memory, not from the axis: 1024 bytes make
        // 256 bins.
        if (!mask || !data ||
            !CountInsideRegion(*image, *mask, reinterpret_cast<uint32_t*>(data->GetMemoryPtr()),
                               data->GetSize() / sizeof(uint32_t), progress))
            return false;
    }
    if (progress)
        progress->Complete();
    return true;
}

bool FillHistogramOfFirstFrames(CNDMultiDimImage* histogram, CNDMultiDimImage* image, int32_t frames,
                                CIToolCtrl_Progress* progress) {
    VeskHeld<CVeskMemoryAccess> data(histogram ? histogram->GetDataPointer(KetraVessamo::VeskFlushSync)
                                               : nullptr);
    CNDDimensionSingle axis;
    CNDILSubSpaceIterator planes;
    const bool counted =
        data && image && histogram->GetDimension(0, axis) && planes.Attach(image) && planes.AttachBlockwise();
    if (counted) {
        // Cleared on every call, because the loop below gathers all planes in the same bins.
        // Calling again with more frames while a scan goes on therefore counts no frame twice.
        std::memset(data->GetMemoryPtr(), 0, data->GetSize());
        auto* counts = reinterpret_cast<uint32_t*>(data->GetMemoryPtr());
        // The smaller of the axis size and the memory's capacity, so that counting cannot write
        // past the memory.
        const size_t bins = std::min<size_t>(axis.GetSize(), data->GetSize() / sizeof(uint32_t));
        CNDILToolIAHistogram counting;
        // With 10 frames asked for and 4 planes present, 4 are counted. Zero or a negative number
        // of frames counts nothing and still returns true, with all bins at 0.
        for (int32_t index = 0; index < std::min(frames, planes.GetCount()); ++index) {
            planes.SetPosition(index);
            std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
            if (!plane)
                continue;
            counting.CountImage(*plane, counts, bins);
            planes.ReleaseSubImage(std::move(plane));
        }
    }
    if (progress)
        progress->Complete();
    return counted;
}

bool FillCumulativeHistogram(CNDMultiDimImage* histogram, CNDMultiDimImage* image) {
    if (!FillHistogram(histogram, image, nullptr))
        return false;
    CNDDimensionSingle axis;
    VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!data || !histogram->GetDimension(0, axis))
        return false;
    auto* counts = reinterpret_cast<uint32_t*>(data->GetMemoryPtr());
    const size_t n = std::min<size_t>(axis.GetSize(), data->GetSize() / sizeof(uint32_t));
    // Summed in place from low to high, so each bin adds a predecessor that is already a running
    // sum: 3, 0, 2 becomes 3, 3, 5. Bin 0 has no predecessor, hence the start at 1.
    for (size_t i = 1; i < n; ++i)
        counts[i] += counts[i - 1];
    return true;
}

void ComputeHistogramMoments(uint32_t binCount, const uint32_t* counts, SHistogramMoments& moments) {
    moments = SHistogramMoments{};
    // Starts above every index so that the first occupied bin replaces it. With 256 empty bins it
    // stays at 258.
    moments.lowestOccupied = binCount + 2;
    for (uint32_t i = 0; i < binCount; ++i) {
        const double c = counts[i];
        moments.total += counts[i];
        moments.firstSum += c * double(i);
        moments.squareSum += c * double(i) * double(i);
        if (counts[i] != 0) {
            moments.highestOccupied = std::max(moments.highestOccupied, i);
            moments.lowestOccupied = std::min(moments.lowestOccupied, i);
        }
    }
    // Deviations need the finished mean, hence a second pass over the bins. The divisor 1 keeps an
    // empty histogram from dividing 0 by 0. Counts of 1, 0, 3 give total 4, firstSum 6, squareSum
    // 12 and mean 1.5; the second pass then finds absoluteCentralSum 3, secondCentralSum 3 and
    // thirdCentralSum -3.
    const double mean = moments.firstSum / (moments.total > 0 ? double(moments.total) : 1.0);
    for (uint32_t i = 0; i < binCount; ++i) {
        const double c = counts[i], d = double(i) - mean;
        moments.absoluteCentralSum += c * std::fabs(d);
        moments.secondCentralSum += c * d * d;
        moments.thirdCentralSum += c * d * d * d;
    }
}

bool ComputeHistogramStatistics(const CNDMultiDimImage* histogram, SStatisticValues& values) {
    CNDDimensionSingle axisDimension;
    if (!histogram || histogram->GetDimensionCount() != 1 || !histogram->GetDimension(0, axisDimension) ||
        axisDimension.GetSize() == 0)
        return false;
    VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!data)
        return false;
    // Limits the reading to bins that the axis describes and the memory really holds.
    const auto n = uint32_t(std::min<size_t>(axisDimension.GetSize(), data->GetSize() / sizeof(uint32_t)));
    ComputeCountStatistics(axisDimension.GetRange(), n,
                           reinterpret_cast<const uint32_t*>(data->GetMemoryPtr()), values);
    return true;
}

std::optional<CString> NoValueText(const SStatisticValues& values, size_t statistic) {
    if (statistic == 0 || values[0].GetValue() != 0)
        return std::nullopt;
    return CString(L"-");
}

// Works on a bare array, so no histogram image is needed. The caller sets the starting values, as
// the counts are only added to.
bool AccumulateRegionCounts(CNDMultiDimImage& image, CROI& roi, uint32_t* counts, size_t binCount) {
    CPointSet* mask = roi.GetPointSet();
    return mask && CountInsideRegion(image, *mask, counts, binCount, nullptr);
}

// The moments are in bin indices. Dividing by s, the index of the last bin, makes them fractions
// of the axis: a mean bin of 51 among 256 gives 51 / 255 = 0.2. Positions (mean, maximum, minimum)
// go through Interpolate, which takes the origin into account; widths are multiplied by the span
// alone.
void ComputeCountStatistics(const CQuantityRange& range, uint32_t n, const uint32_t* counts,
                            SStatisticValues& values) {
    SHistogramMoments moments;
    ComputeHistogramMoments(n, counts, moments);
    const double total = moments.total;
    const double divisor = total > 0 ? total : 1;
    const CQuantity span = GetAbsoluteSpan(range);
    // A single bin spans nothing: its value is the origin.
    const double s = n > 1 ? double(n - 1) : 1.0;
    // Divided by total - 1, so fewer than two pixels have no deviation and give 0. Counts of 1, 0,
    // 3 give sqrt(3 / 3) = 1 bin.
    const double sigma = std::sqrt(total > 1 ? moments.secondCentralSum / (total - 1) : 0.0);
    CQuantity pixels;
    pixels.SetFromUnitText(total, L"");
    values[0] = pixels;
    values[1] = range.Interpolate(moments.firstSum / divisor / s);
    values[4] = span.Multiply(moments.absoluteCentralSum / divisor / s);
    values[8] = range.Interpolate(double(moments.highestOccupied) / s);
    // Without any counts lowestOccupied is n + 2, so 256 bins give 258 / 255, a fraction beyond
    // the end of the range.
    values[9] = range.Interpolate(double(moments.lowestOccupied) / s);
    // The deviation has to be set before the variance, which is its square; the same holds for
    // values[6] and values[5] below.
    values[3] = span.Multiply(sigma / s);
    values[2] = values[3] * values[3];
    values[6] = span.Multiply(std::sqrt(moments.squareSum / divisor) / s);
    values[5] = values[6] * values[6];
    CQuantity skewness;
    // A single occupied bin has sigma 0, and the test turns that into a skewness of 0 instead of a
    // division by zero. Counts of 1, 0, 3 give -3 / (4 * 1) = -0.75.
    skewness.SetFromUnitText(moments.thirdCentralSum != 0 && sigma != 0
                                 ? moments.thirdCentralSum / (divisor * sigma * sigma * sigma)
                                 : 0.0,
                             L"");
    values[7] = skewness;
}
