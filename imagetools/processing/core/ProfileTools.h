#pragma once
// Profiles: an image sampled along the outline of a region, five samples a pixel of outline, into a
// one-dimensional image of 32-bit raw values; their statistics and their leveling by two points.

#include "imagetools/processing/core/HistogramTools.h"

#include <cstdint>
#include <memory>

class CNDMultiDimImage;
class CROI;

struct SSampleStatistics {
    int32_t count = 0;
    double weightedMeanIndex = 0; // sum of i * v over the total; 0 for a total of 0
    double total = 0;
    double squaredDeviationSum = 0;
    double absoluteDeviationSum = 0;
    uint32_t maximum = 0; // the first index of an extreme wins
    int32_t maximumIndex = 0;
    uint32_t minimum = 0xFFFFFFFF;
    int32_t minimumIndex = 0;
};

// A valid region whose outline has at least two points.
bool IsProfileROI(const CROI* roi);
// A profile for the image along the region's outline where it lies on the image's plane: axis x from 0
// to the real length of that part, 32-bit samples whose range keeps the physical value of the image's
// raw values; null for a missing argument, a region that is no profile or one beside the plane.
std::unique_ptr<CNDMultiDimImage> CreateProfile(const CNDMultiDimImage* image, const CROI* roi);
// Samples the image's only plane along every segment of the region's contours (closed contours also
// from the last point back to the first), each cut to the plane, by bilinear interpolation; positions
// in the last row or column give 0. Stops at the profile's last sample; samples beyond the walk keep
// their values. The offset is added to every sample index. False for a missing argument, an image of
// more than one plane or samples neither 1 nor 2 bytes wide.
bool FillProfile(CNDMultiDimImage* image, CNDMultiDimImage* profile, const CROI* roi,
                 int32_t sampleOffset = 0);
void ComputeSampleStatistics(SSampleStatistics& statistics, int32_t n, const uint32_t* values);
// Samples, mean, variance, standard deviation and average deviation of the amplitudes, maximum and its
// position, minimum and its position, the amplitude-weighted centre. False, leaving the record, for a
// profile of not exactly one dimension or no samples.
bool ComputeProfileStatistics(const CNDMultiDimImage* profile, SStatisticValues& values);
// A copy of the profile with the line through samples first and second subtracted and the smallest
// value moved to 0; indices outside the profile take its first and last sample, equal ones a slope of
// 0. Null without a profile.
std::unique_ptr<CNDMultiDimImage> LevelProfileByTwoPoints(const CNDMultiDimImage* profile, uint32_t first,
                                                          uint32_t second);
// A copy of the profile with its least-squares line subtracted and the smallest value moved to 0.
std::unique_ptr<CNDMultiDimImage> LevelProfileAutomatically(const CNDMultiDimImage* profile);
