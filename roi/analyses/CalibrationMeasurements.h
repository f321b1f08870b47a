#pragma once
// Calibration measurements on images: the scan-field correction found from the row and column sums
// of an image of a test pattern with two bright lines along each axis, and the per-channel range of
// intensities that holds all but the faintest tail of the pixels, for the detectors' adjustment.

#include <cstdint>
#include <utility>
#include <vector>

class CNDMultiDimImage;
class CROIs;

struct SScanFieldCorrectionParams {
    // A line is brighter than (1 - thresholdFraction) x the largest sum.
    double thresholdFraction = 0.2;
    // The share of the profile ignored at each end in the first search.
    double marginFraction = 0.2;
};

struct SScanFieldCorrectionResult {
    std::vector<double> xLines;
    std::vector<double> yLines;
    // 64-bit: sums of large bright images do not fit 32 bits.
    std::vector<uint64_t> columnSums;
    std::vector<uint64_t> rowSums;
    // Written only when the calculation succeeds.
    double displacementX = 0.0;
    double displacementY = 0.0;
    double stretchFactorX = 0.0;
    double stretchFactorY = 0.0;
};

class CScanFieldCorrectionCalc {
public:
    // The nominal distance of an axis's two lines as a share of the image's size along it.
    static constexpr double kNominalLineDistance = 48.0 / 95.0;

    // True when two lines were found along x and along y and the four numbers were written.
    bool Calculate(const CNDMultiDimImage* image, const SScanFieldCorrectionParams& params,
                   SScanFieldCorrectionResult& result);
    // Appends per position of the kept axis the sum along the summed axis; each axis is (stride, size).
    template <typename T>
    static void Project(std::vector<uint64_t>& sums, const T* data, std::pair<uint32_t, uint32_t> summedAxis,
                        std::pair<uint32_t, uint32_t> keptAxis);
    // The centres of the runs above the threshold, without runs touching either end of the profile.
    static std::vector<double> FindLines(const std::vector<uint64_t>& profile, double thresholdFraction,
                                         double startMargin, double endMargin);

private:
    // The first search, and the retries that complete a pattern one of whose lines lies in a margin.
    static std::vector<double> FindAxisLines(const std::vector<uint64_t>& sums,
                                             const SScanFieldCorrectionParams& params);
};

// Per channel of an image with x, y and ch, the lowest and the highest histogram bin holding at least
// 0.05 % of the pixels (at least one); only inside the merged ROIs when given. Appends one pair per
// channel measured; false when a channel could not be.
bool GetChannelIntensityRanges(const CNDMultiDimImage* image, const CROIs* rois,
                               std::vector<std::pair<uint32_t, uint32_t>>& ranges);

// Makes image models compute the scan-field correction with this calculation.
void InstallScanFieldCorrection();
