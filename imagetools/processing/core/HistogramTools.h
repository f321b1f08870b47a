#pragma once
// Histograms of images as one-dimensional images of 32-bit counts, one bin per sample value: made
// for an image and a bit depth, filled from an image (inside a region's mask when one is given), and
// reduced to statistics.

#include "foundation/Quantity.h"

#include <array>
#include <cstdint>
#include <memory>

class CNDMultiDimImage;
class CROI;

// Counted pixels, mean, variance, standard deviation, average deviation, mean energy, RMS, skewness,
// maximum and minimum, in the units of the histogram's axis.
using SStatisticValues = std::array<CQuantity, 10>;

// 2^bits bins (768 for 24-bit colour) over the image's sample range, all counts 0, named "Histogram";
// null without an image or for a depth outside 1 to 24.
std::unique_ptr<CNDMultiDimImage> CreateHistogram(const CNDMultiDimImage* image, int32_t bits);
// Without a region the counts become those of every sample of the image; with one, the samples under
// its mask in every plane are added to the counts. Samples of 1 and 2 bytes are counted; values
// without a bin are skipped. False for a missing argument or samples of another width.
bool FillPlaneHistogram(CNDMultiDimImage* histogram, CNDMultiDimImage* image, CROI* roi);
// False, leaving the record, for a histogram that has not exactly one dimension.
bool GetHistogramStatistics(const CNDMultiDimImage* histogram, SStatisticValues& values);
