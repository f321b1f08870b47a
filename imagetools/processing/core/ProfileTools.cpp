/*
 * Builds intensity profiles along region outlines, measures them and levels them. CreateProfile
 * sizes an empty 32-bit profile and gives it its axis and value range; FillProfile then samples
 * the image into it. Both derive their segments through SegmentsOnPlane and their counts through
 * SampleCount, which is what makes the length of the one fit the walk of the other. The statistics
 * read the raw values back and convert them to physical quantities through the ranges stored in
 * the profile. Leveling works on a clone and leaves the given profile unchanged; its two variants
 * differ only in the slope they hand to LevelProfileBySlope.
 */
#include "imagetools/processing/core/ProfileTools.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/ImageUtilities.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagetools/processing/core/NDILToolIP.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIPartOnImage.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using KetraVessamo::CVeskMemoryAccess;

constexpr double kSamplesPerPixel = 5.0;
// Divides a raw 32-bit amplitude into a fraction of the profile's value range, the form that
// Interpolate and Multiply are given in the statistics.
constexpr double kProfileScale = 4294967296.0; // 2^32

// Rounds to the nearest whole sample: a segment 2.5 pixels long gives 12.5 + 0.5 = 13 samples, and
// one shorter than 0.1 pixel gives none.
int64_t SampleCount(const SROISegment& segment) {
    return int64_t(segment.Length() * kSamplesPerPixel + 0.5);
}

// The segments of the region's contours cut to the plane of the description, those with samples: a
// region kept from a larger image is sampled only where it lies on this one.
std::vector<SROISegment> SegmentsOnPlane(const CROI& roi, const CNDImageDescription& description) {
    // The largest valid coordinate is one less than the size. An image of one dimension is treated
    // as a single row at y 0.
    const double maxX = double(description.GetDimension(0)->GetSize()) - 1.0;
    const double maxY =
        description.GetDimensionCount() > 1 ? double(description.GetDimension(1)->GetSize()) - 1.0 : 0.0;
    std::vector<SROISegment> segments = SegmentsOnImage(roi, maxX, maxY);
    // A segment without samples would add nothing to the profile, and a region left with none of
    // them makes CreateProfile return null.
    std::erase_if(segments, [](const SROISegment& segment) { return SampleCount(segment) == 0; });
    return segments;
}

// The plane's four neighbours of a position, read only when all lie inside the plane.
struct SNeighbours {
    double s00 = 0, s10 = 0, s01 = 0, s11 = 0;
};

template <typename Sample>
SNeighbours ReadNeighbours(const BYTE* plane, int64_t ix, int64_t iy, int64_t strideX, int64_t strideY,
                           int64_t limitX, int64_t limitY, int64_t offset) {
    SNeighbours n;
    // The limits are the last column and row, not the sizes, because the samples at ix + 1 and iy
    // + 1 are read too. On a plane 100 wide limitX is 99, so the last usable ix is 98. Elsewhere
    // the zeros of the fresh struct are returned.
    if (ix < 0 || iy < 0 || ix >= limitX || iy >= limitY)
        return n;
    const auto* samples = reinterpret_cast<const Sample*>(plane);
    const int64_t base = iy * strideY + offset + ix * strideX;
    n.s00 = samples[base];
    n.s01 = samples[base + strideY];
    n.s10 = samples[base + strideX];
    n.s11 = samples[base + strideY + strideX];
    return n;
}

// Writes the samples along the segments into the profile, at most count of them.
template <typename Sample>
void SampleSegments(const std::vector<SROISegment>& segments, const BYTE* plane,
                    const CNDImageDescription& description, int64_t offset, uint32_t* profile, size_t count) {
    const int64_t strideX = description.GetDimension(0)->GetStride();
    const int64_t strideY =
        description.GetDimensionCount() > 1 ? description.GetDimension(1)->GetStride() : 0;
    const int64_t limitX = int64_t(description.GetDimension(0)->GetSize()) - 1;
    const int64_t limitY =
        description.GetDimensionCount() > 1 ? int64_t(description.GetDimension(1)->GetSize()) - 1 : 0;
    size_t written = 0;
    // No floored position can equal this start value, so the first sample always reads its
    // neighbours.
    int64_t lastX = INT64_MIN, lastY = INT64_MIN;
    SNeighbours neighbours;
    for (const SROISegment& segment : segments) {
        const double dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
        const int64_t m = SampleCount(segment);
        for (int64_t s = 0; s < m && written < count; ++s) {
            // Dividing by m, not m - 1, leaves out the segment's end point, which a connected next
            // segment takes as its start. From x 0 to x 2 there are 10 samples, at 0, 0.2 and so
            // on up to 1.8.
            double fx = double(s) * dx / double(m) + segment.from.x;
            double fy = dy * double(s) / double(m) + segment.from.y;
            // Floored, so that the weights stay within [0, 1) and the value between its neighbours.
            const auto ix = int64_t(std::floor(fx)), iy = int64_t(std::floor(fy));
            fx -= double(ix);
            fy -= double(iy);
            // At five samples a pixel, successive positions often share a cell; its four values
            // are then reused.
            if (ix != lastX || iy != lastY)
                neighbours = ReadNeighbours<Sample>(plane, ix, iy, strideX, strideY, limitX, limitY, offset);
            lastX = ix;
            lastY = iy;
            // Interpolates along x in both rows, then along y between them. For s00 10, s10 20,
            // s01 30, s11 40 with fx 0.5 and fy 0.25, top is 15, bottom is 35 and the sample is
            // 20. Fractions are cut off on storing.
            const double top = neighbours.s00 + (neighbours.s10 - neighbours.s00) * fx;
            const double bottom = neighbours.s01 + (neighbours.s11 - neighbours.s01) * fx;
            profile[written++] = uint32_t((bottom - top) * fy + top);
        }
    }
}

// Index of the last sample in the first two dimensions, from which FillProfile works out how much
// memory the plane needs. For 512 x 512 with strides 1 and 512 it is 511 + 511 * 512 = 262143.
uint64_t LastPlaneSample(const CNDImageDescription& description) {
    uint64_t last = 0;
    for (int32_t d = 0; d < std::min(2, description.GetDimensionCount()); ++d)
        last +=
            uint64_t(description.GetDimension(d)->GetSize() - 1) * description.GetDimension(d)->GetStride();
    return last;
}

uint32_t ProfileLength(const CNDMultiDimImage& profile) {
    CNDDimensionSingle axis;
    return profile.GetDimension(0, axis) ? axis.GetSize() : 0;
}

} // namespace

bool IsProfileROI(const CROI* roi) {
    // Validity is tested first, so the vertex count is asked only of a region that passed.
    return CLValidObject<0>::IsValid(roi) && roi->GetVertexCount() >= 2;
}

std::unique_ptr<CNDMultiDimImage> CreateProfile(const CNDMultiDimImage* image, const CROI* roi) {
    if (!image || !image->GetDescription() || !IsProfileROI(roi))
        return nullptr;
    const std::vector<SROISegment> segments = SegmentsOnPlane(*roi, *image->GetDescription());
    if (segments.empty())
        return nullptr;
    // Rounded segment by segment and then added, as the walk in SampleSegments does; rounding the
    // total length once could differ by some samples.
    int64_t samples = 0;
    for (const SROISegment& segment : segments)
        samples += SampleCount(segment);
    const CQuantity length = RealLength(*roi, segments);
    CNDDimensionSingle axis;
    // ComputeProfileStatistics looks for this kind to tell a profile along a line from one through
    // a series.
    axis.GetDegreeOfFreedom().SetKind(NDKind::X);
    axis.SetSize(uint32_t(samples));
    CQuantityRange range;
    range.Set(0.0, length.GetValue(), length.GetUnit().Format(true, 1));
    axis.SetRange(range);
    auto profile = std::make_unique<CNDMultiDimImage>(2);
    profile->AddDimension(axis, 0);
    CNDSampleDescription& description = profile->GetDescription()->GetSampleDescription();
    description.SetBitsPerSample(32);
    description.SetBytesPerSample(4);
    const CNDSampleDescription& source = image->GetDescription()->GetSampleDescription();
    const CQuantity a = source.GetMinimum(), b = source.GetMaximum();
    // Stretches the value range as far as the raw range grows, so that unscaled source values keep
    // their physical meaning. For 8 bits the factor is 4294967295 / 255 = 16843009: raw 255 in a
    // source range of 0 to 1 still reads as about 1 in the profile.
    const double factor = 4294967295.0 / (std::ldexp(1.0, image->GetDescription()->GetBitsPerSample()) - 1.0);
    description.SetRange(CQuantityRange(a, (b - a).Multiply(factor) + a));
    description.SetQuantityName(source.GetQuantityName());
    profile->SetNameAndComment(L"Profile", L"");
    if (!profile->CreateData())
        RaiseToolAssertion(L"NDILHistogrammTools", 127);
    return profile;
}

bool FillProfile(CNDMultiDimImage* image, CNDMultiDimImage* profile, const CROI* roi, int32_t sampleOffset) {
    if (!image || !profile || !IsProfileROI(roi))
        return false;
    CNDILSubSpaceIterator planes;
    // Exactly one plane is accepted, as the outline gives no hint which of several to sample.
    if (!planes.Attach(image) || !planes.AttachBlockwise() || planes.GetCount() != 1 ||
        !planes.SetPosition(0))
        return false;
    std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
    if (!plane)
        return false;
    const CNDImageDescription& description = *plane->GetDescription();
    const int32_t bytes = description.GetBytesPerSample();
    bool filled = false;
    {
        VeskHeld<CVeskMemoryAccess> output(profile->GetDataPointer(KetraVessamo::VeskFlushSync));
        VeskHeld<CVeskMemoryAccess> samples(plane->GetDataPointer(KetraVessamo::VeskFlushNone));
        // The neighbours are read within the plane's first two dimensions: their memory must be there.
        const bool complete = output && samples && (bytes == 1 || bytes == 2) && sampleOffset >= 0 &&
                              (LastPlaneSample(description) + uint64_t(sampleOffset) + 1) * uint64_t(bytes) <=
                                  samples->GetSize();
        // The plane must hold everything up to its last sample, shifted by the offset. With last
        // index 262143, offset 0 and 2 bytes a sample that is 262144 * 2 = 524288 bytes.
        // ReadNeighbours relies on this and does no memory check of its own.
        if (complete) {
            auto* values = reinterpret_cast<uint32_t*>(output->GetMemoryPtr());
            // The smaller of the declared length and what the buffer can hold bounds the writing.
            const size_t count =
                std::min<size_t>(ProfileLength(*profile), output->GetSize() / sizeof(uint32_t));
            const std::vector<SROISegment> segments = SegmentsOnPlane(*roi, description);
            if (bytes == 1)
                SampleSegments<uint8_t>(segments, samples->GetMemoryPtr(), description, sampleOffset, values,
                                        count);
            else
                SampleSegments<uint16_t>(segments, samples->GetMemoryPtr(), description, sampleOffset, values,
                                         count);
            filled = true;
        }
    }
    // The inner block has ended by now, so the held data are let go before the plane is handed
    // back. This is reached after a failed check as well.
    planes.ReleaseSubImage(std::move(plane));
    return filled;
}

// For the values 2, 4, 6 the total is 12, the weighted index (0 * 2 + 1 * 4 + 2 * 6) / 12 = 1.33,
// the squared deviation sum 8 and the absolute one 4. Without samples the starting values stay,
// with minimum at 0xFFFFFFFF.
void ComputeSampleStatistics(SSampleStatistics& statistics, int32_t n, const uint32_t* values) {
    statistics = SSampleStatistics{};
    statistics.count = n;
    // Summed in 64 bits: long 16-bit profiles pass 2^32.
    uint64_t total = 0;
    double weighted = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = values[i];
        total += v;
        weighted += double(i) * double(v);
        if (v > statistics.maximum) {
            statistics.maximum = v;
            statistics.maximumIndex = i;
        }
        if (v < statistics.minimum) {
            statistics.minimum = v;
            statistics.minimumIndex = i;
        }
    }
    statistics.total = double(total);
    if (total != 0)
        statistics.weightedMeanIndex = weighted / statistics.total;
    if (n < 1)
        return;
    // The deviations need the finished mean, hence a second pass over the values.
    const double mean = statistics.total / n;
    for (int32_t i = 0; i < n; ++i) {
        const double d = double(values[i]) - mean;
        statistics.squaredDeviationSum += d * d;
        statistics.absoluteDeviationSum += std::fabs(d);
    }
}

bool ComputeProfileStatistics(const CNDMultiDimImage* profile, SStatisticValues& values) {
    CNDDimensionSingle axisDimension;
    if (!profile || profile->GetDimensionCount() != 1 || !profile->GetDimension(0, axisDimension) ||
        axisDimension.GetSize() == 0)
        return false;
    VeskHeld<CVeskMemoryAccess> data(profile->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!data)
        return false;
    const auto size = uint32_t(std::min<size_t>(axisDimension.GetSize(), data->GetSize() / sizeof(uint32_t)));
    SSampleStatistics statistics;
    ComputeSampleStatistics(statistics, int32_t(size),
                            reinterpret_cast<const uint32_t*>(data->GetMemoryPtr()));
    const CQuantityRange range = profile->GetDescription()->GetSampleDescription().GetRange();
    const CQuantityRange& axis = axisDimension.GetRange();
    // Keeps the divisions below defined when no sample was counted.
    const double n = statistics.count > 0 ? statistics.count : 1;
    const CQuantity span = GetAbsoluteSpan(range);
    CQuantity samples;
    samples.SetFromUnitText(statistics.count, L"");
    values[0] = samples;
    // Amplitudes go through Interpolate, which places them within the range; deviations are
    // differences and scale the span alone, without the range's start.
    values[1] = range.Interpolate(statistics.total / n / kProfileScale);
    values[4] = span.Multiply(statistics.absoluteDeviationSum / n / kProfileScale);
    values[5] = range.Interpolate(statistics.maximum / kProfileScale);
    values[7] = range.Interpolate(statistics.minimum / kProfileScale);
    // A profile along a line spreads its samples over the line's length; one through the sections or
    // frames of a series has a sample at each of them, its axis running from the first to the last.
    const bool alongLine = axisDimension.GetDegreeOfFreedom().GetKind() == NDKind::X;
    const uint32_t points = axisDimension.GetSize();
    // With 11 sections, index 10 maps to 10 / 10, the end of the axis; along a line of 100
    // samples, index 50 maps to 50 / 100. A single point divides by 1, not 0.
    const double steps = alongLine || points < 2 ? double(points) : double(points - 1);
    const auto position = [&](double index) { return axis.Interpolate(index / steps); };
    values[9] = position(statistics.weightedMeanIndex);
    values[6] = position(double(statistics.maximumIndex));
    values[8] = position(double(statistics.minimumIndex));
    // The sample deviation, dividing by n - 1: a squared sum of 8 over 3 values gives 2. A single
    // sample has none and gets 0.
    const double sigma = statistics.count > 1 ? std::sqrt(statistics.squaredDeviationSum / (n - 1)) : 0.0;
    values[3] = span.Multiply(sigma / kProfileScale);
    // The variance is the square of the value just stored, so values[3] has to be set first.
    values[2] = values[3] * values[3];
    return true;
}

namespace {

// A copy of the profile with the line of the slope the function finds in its samples subtracted and the
// smallest value moved to 0.
template <typename Slope>
std::unique_ptr<CNDMultiDimImage> LevelProfileBySlope(const CNDMultiDimImage* profile, Slope slopeOf) {
    if (!profile)
        return nullptr;
    std::unique_ptr<CNDMultiDimImage> result = ImageUtilities::CloneImage(profile);
    if (!result)
        return nullptr;
    VeskHeld<CVeskMemoryAccess> data(result->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!data)
        return nullptr;
    auto* samples = reinterpret_cast<uint32_t*>(data->GetMemoryPtr());
    const uint32_t n = uint32_t(std::min<size_t>(ProfileLength(*result), data->GetSize() / sizeof(uint32_t)));
    if (n == 0)
        return result;
    // Worked on in doubles, since subtracting the line can give fractions and negative values that
    // the 32-bit samples cannot hold.
    std::vector<double> y(samples, samples + n);
    const double slope = slopeOf(y);
    double lowest = 1e36;
    for (uint32_t i = 0; i < n; ++i) {
        y[i] -= double(i) * slope;
        lowest = std::min(lowest, y[i]);
    }
    // Subtracting the lowest value makes every result zero or more before the unsigned cast.
    // Samples 10, 14, 12 with slope 1 become 10, 13, 10 and are stored as 0, 3, 0.
    for (uint32_t i = 0; i < n; ++i)
        samples[i] = uint32_t(y[i] - lowest);
    return result;
}

} // namespace

std::unique_ptr<CNDMultiDimImage> LevelProfileByTwoPoints(const CNDMultiDimImage* profile, uint32_t first,
                                                          uint32_t second) {
    return LevelProfileBySlope(profile, [first, second](const std::vector<double>& y) mutable {
        const uint32_t n = uint32_t(y.size());
        // One index outside is enough to replace both. n is at least 1 here, because an empty
        // profile returns before the slope is asked for, so n - 1 cannot wrap.
        if (first >= n || second >= n) {
            first = 0;
            second = n - 1;
        }
        // Two equal points give no direction: the profile is only moved to 0.
        return first == second ? 0.0 : (y[second] - y[first]) / (double(second) - double(first));
    });
}

std::unique_ptr<CNDMultiDimImage> LevelProfileAutomatically(const CNDMultiDimImage* profile) {
    // Only the slope is worked out: an intercept would shift all samples equally and vanish when
    // the lowest is moved to 0.
    return LevelProfileBySlope(profile, [](const std::vector<double>& y) {
        // The least-squares line over all samples.
        const double n = double(y.size());
        double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
        for (size_t i = 0; i < y.size(); ++i) {
            sumX += double(i);
            sumY += y[i];
            sumXY += double(i) * y[i];
            sumXX += double(i) * double(i);
        }
        // Zero for a single sample, which has no direction. For 1, 3, 5 it is 3 * 5 - 3 * 3 = 6,
        // and the slope is (3 * 13 - 3 * 9) / 6 = 2.
        const double denominator = n * sumXX - sumX * sumX;
        return denominator == 0 ? 0.0 : (n * sumXY - sumX * sumY) / denominator;
    });
}
