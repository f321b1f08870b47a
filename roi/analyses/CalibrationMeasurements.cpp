/*
 * Measures calibration data on images in two ways. For the scan field, Calculate sums the samples
 * of each row and column with Project, searches both profiles for bright lines, and turns two
 * lines per axis into a stretch and a displacement. For the detectors, GetChannelIntensityRanges
 * builds a histogram per channel and scans it from both ends. Both ways take strides that count
 * samples, not bytes, so sizes and offsets in memory are multiplied by the bytes per sample.
 */
#include "roi/analyses/CalibrationMeasurements.h"

#include "automation/core/ScanFieldCorrection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <algorithm>

template <typename T>
void CScanFieldCorrectionCalc::Project(std::vector<uint64_t>& sums, const T* data,
                                       std::pair<uint32_t, uint32_t> summedAxis,
                                       std::pair<uint32_t, uint32_t> keptAxis) {
    for (uint32_t k = 0; k < keptAxis.second; ++k) {
        uint64_t sum = 0;
        const T* sample = data + uint64_t(k) * keptAxis.first;
        for (uint32_t s = 0; s < summedAxis.second; ++s)
            sum += sample[uint64_t(s) * summedAxis.first];
        sums.push_back(sum);
    }
}

// The template's body is visible only here, so each sample type that callers elsewhere may use has
// to be instantiated explicitly.
template void CScanFieldCorrectionCalc::Project<uint8_t>(std::vector<uint64_t>&, const uint8_t*,
                                                         std::pair<uint32_t, uint32_t>,
                                                         std::pair<uint32_t, uint32_t>);
template void CScanFieldCorrectionCalc::Project<uint16_t>(std::vector<uint64_t>&, const uint16_t*,
                                                          std::pair<uint32_t, uint32_t>,
                                                          std::pair<uint32_t, uint32_t>);

std::vector<double> CScanFieldCorrectionCalc::FindLines(const std::vector<uint64_t>& profile,
                                                        double thresholdFraction, double startMargin,
                                                        double endMargin) {
    std::vector<double> lines;
    const int64_t n = int64_t(profile.size());
    // With 100 sums and margins of 0.2 the search covers indices 20 to 79; end is exclusive.
    int64_t start = int64_t(double(n) * startMargin);
    int64_t end = int64_t(double(n) * (1 - endMargin));
    if (n == 0 || start < 0 || start >= n || end < 1 || end > n)
        return lines;
    uint64_t largest = 0;
    // The last sum never counts.
    for (int64_t i = start; i < n - 1 && i < end; ++i)
        largest = std::max(largest, profile[size_t(i)]);
    // With a largest sum of 1000 and a fraction of 0.2, sums above 800 belong to a line. An
    // all-zero profile gives threshold 0, and as the comparison is strict, no lines.
    const uint64_t threshold = uint64_t(double(largest) * (1 - thresholdFraction));
    // A sum above the threshold at the border means that a line crosses into the margin, so the
    // whole margin is searched as well. This way a run is never cut by a margin, which would shift
    // its centre. The threshold stays that of the narrower range.
    if (profile[size_t(start)] > threshold)
        start = 0;
    if (profile[size_t(end - 1)] > threshold)
        end = n;
    // First index of the current run, or -1 outside a run.
    int64_t run = -1;
    for (int64_t i = start; i < n && i < end; ++i) {
        if (profile[size_t(i)] > threshold) {
            if (run < 0)
                run = i;
        } else if (run >= 0) {
            // Index i is the first one past the run. A run over 40 to 44 ends at i = 45 and gives
            // (40 + 45) / 2 = 42, a whole number despite the double. Runs starting at 0 are
            // dropped, as their true beginning is unknown; a run still open when the loop ends is
            // never added.
            if (run > 0 && i < n - 1)
                lines.push_back(double((run + i) / 2));
            run = -1;
        }
    }
    return lines;
}

std::vector<double> CScanFieldCorrectionCalc::FindAxisLines(const std::vector<uint64_t>& sums,
                                                            const SScanFieldCorrectionParams& params) {
    const double t = params.thresholdFraction, margin = params.marginFraction;
    std::vector<double> lines = FindLines(sums, t, margin, margin);
    // Without margins the largest sum comes from nearly the whole profile, so the threshold may be
    // higher than in the first search.
    if (lines.empty())
        return FindLines(sums, t, 0, 0);
    if (lines.size() == 1)
        return int64_t(lines[0]) < int64_t(sums.size() / 2) ? FindLines(sums, t, 0, margin)
                                                            : FindLines(sums, t, margin, 0);
    return lines;
}

bool CScanFieldCorrectionCalc::Calculate(const CNDMultiDimImage* image,
                                         const SScanFieldCorrectionParams& params,
                                         SScanFieldCorrectionResult& result) {
    const CImageAnalyser analyser(image);
    std::pair<uint32_t, uint32_t> x, y;
    if (!analyser.GetImageDescription() || !analyser.GetDimensionRange(NDKind::X, x) ||
        !analyser.GetDimensionRange(NDKind::Y, y))
        return false;
    // Both stay empty when the samples do not fit or have an unsupported format. The searches then
    // find no lines and the method returns false.
    std::vector<uint64_t> rows, columns;
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
        const int32_t bits = image->GetBitsPerSample();
        const int32_t bytes = image->GetDescription()->GetBytesPerSample();
        // Index of the farthest sample reached, from the strides rather than from width times
        // height, so that gaps between rows count. For 512 by 512 with strides 1 and 512 it is
        // 262143, and at one byte per sample 262144 bytes are needed.
        const uint64_t last = uint64_t(x.second - 1) * x.first + uint64_t(y.second - 1) * y.first;
        const bool fits = data && (last + 1) * uint64_t(std::max(bytes, 1)) <= data->GetSize();
        const auto project = [&](const auto* samples) {
            // Summing along x leaves one sum per y, so the rows yield the y lines and the columns
            // the x lines.
            Project(rows, samples, x, y);
            Project(columns, samples, y, x);
        };
        if (fits && bits == 8 && bytes == 1)
            project(data->GetMemoryPtr());
        else if (fits && (bits == 12 || bits == 16) && bytes == 2)
            project(reinterpret_cast<const uint16_t*>(data->GetMemoryPtr()));
    }
    result.yLines = FindAxisLines(rows, params);
    result.xLines = FindAxisLines(columns, params);
    // Lines and sums are handed over before the check below, so a caller can look at them after a
    // failure too.
    result.rowSums = std::move(rows);
    result.columnSums = std::move(columns);
    if (result.xLines.size() != 2 || result.yLines.size() != 2)
        return false;
    const double nx = x.second, ny = y.second;
    // For a width of 950 the nominal distance is 480: lines at 245 and 725 give stretch 1, and
    // their centre 485 lies 10 past the middle, a displacement of 10 / 950. FindLines returns
    // distinct centres in rising order, so the stretch is positive and can be divided by.
    const double stretchX = (result.xLines[1] - result.xLines[0]) / (kNominalLineDistance * nx);
    const double stretchY = (result.yLines[1] - result.yLines[0]) / (kNominalLineDistance * ny);
    result.stretchFactorX = stretchX;
    result.stretchFactorY = stretchY;
    result.displacementX = ((result.xLines[0] + result.xLines[1]) / 2 - nx / 2) / stretchX / nx;
    result.displacementY = ((result.yLines[0] + result.yLines[1]) / 2 - ny / 2) / stretchY / ny;
    return true;
}

bool GetChannelIntensityRanges(const CNDMultiDimImage* image, const CROIs* rois,
                               std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    const CImageAnalyser analyser(image);
    // The planes are those of x and y, wherever the channel dimension lies among them.
    const uint32_t first = NDKind::X, second = NDKind::Y;
    std::pair<uint32_t, uint32_t> a, b, channels;
    int32_t bytesPerSample = 0;
    if (!analyser.IsImageValid() || !analyser.GetDimensionRange(first, a) ||
        !analyser.GetDimensionRange(second, b) || !analyser.GetDimensionRange(NDKind::Channel, channels) ||
        !analyser.GetPixelFormatCode(bytesPerSample))
        return false;
    const std::unique_ptr<CROI> region = rois ? rois->MergeIntoPolygon() : nullptr;
    bool all = true;
    for (uint32_t c = 0; c < channels.second; ++c) {
        // The offset is in bytes: channel 1 at a stride of 262144 samples of two bytes starts at
        // 524288.
        const std::unique_ptr<CNDMultiDimImage> plane =
            analyser.CreatePlaneImage(int32_t(c * channels.first * uint32_t(bytesPerSample)), first, second);
        const std::unique_ptr<CNDMultiDimImage> histogram =
            plane ? CreateHistogram(plane.get(), plane->GetBitsPerSample()) : nullptr;
        SStatisticValues statistics;
        if (!histogram || !FillHistogram(histogram.get(), plane.get(), region.get()) ||
            !ComputeHistogramStatistics(histogram.get(), statistics)) {
            // A failed channel adds no pair, so after a false result the positions in ranges need
            // not match the channel numbers.
            all = false;
            continue;
        }
        // 262144 pixels give 131. Below 2000 pixels the product is under 1, and without the
        // minimum of 1 empty bins would pass.
        const uint32_t threshold = std::max<uint32_t>(1, uint32_t(statistics[0].GetValue() * 0.0005));
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(
            histogram->GetDataPointer(KetraVessamo::VeskFlushNone));
        const auto* counts = reinterpret_cast<const uint32_t*>(data->GetMemoryPtr());
        const uint32_t bins = data->GetSize() / 4;
        // Both stay 0 when no bin reaches the threshold, for instance when 16-bit samples spread
        // thinly over many thousands of bins.
        uint32_t low = 0, high = 0;
        for (uint32_t i = 0; i < bins; ++i)
            if (counts[i] >= threshold) {
                low = i;
                break;
            }
        // The test comes before the decrement, so the unsigned index runs from bins - 1 down to 0
        // and the loop ends without reading past either end.
        for (uint32_t i = bins; i-- > 0;)
            if (counts[i] >= threshold) {
                high = i;
                break;
            }
        ranges.push_back({low, high});
    }
    return all;
}

void InstallScanFieldCorrection() {
    SetScanFieldCorrectionFunction([](const CNDMultiDimImage& image, double threshold, double margin) {
        SScanFieldCorrectionResult result;
        // The returned flag is not used: when the calculation fails, the four numbers passed on
        // are the initial zeros, stretch factors included.
        CScanFieldCorrectionCalc().Calculate(&image, {threshold, margin}, result);
        return SScanFieldCorrection{result.displacementX, result.displacementY, result.stretchFactorX,
                                    result.stretchFactorY};
    });
}
