#pragma once
// The dimensions of a merge of two images: where each dimension lies in both images and how many
// elements the merged dimension gets, one entry per degree of freedom and one for the channels.

#include "imagetools/framework/core/ImageToolMultiDataTypes.h"

#include <cstdint>

class CImageAnalyser;
class CNDDimensionSingle;
class CNDMultiDimImage;

// The first-to-last length of count samples becomes their extent (one spacing more); false for no sample.
bool MergeLengthToExtent(int32_t count, double& origin, double& length);
// The dimension's origin and its length enlarged by one sample spacing, so that n elements span n
// spacings; false for a dimension without elements (origin and plain length still written).
bool MergeGetDimensionExtent(const CNDDimensionSingle& dimension, double& origin, double& extent);
// The elements of the hull of both ranges at the finer spacing, or at the coarser one when that is more
// than twice the finer; 0 when a count is 0 or the hull or the spacing is empty.
uint32_t MergeResultElementCount(double origin1, double extent1, uint32_t count1, double origin2,
                                 double extent2, uint32_t count2);
// The hull of both ranges [origin, origin + extent]; from the larger origin to the smaller end when
// both run backwards.
void MergeUnionRange(double origin1, double extent1, double origin2, double extent2, double& start,
                     double& end);

// The dimension gets count elements over the extent from origin (its length one spacing less), its units
// kept; false for fewer than one element.
bool MergeSetDimensionExtent(CNDDimensionSingle& dimension, double origin, double extent, int32_t count);

// Where the channels of two merged images go, result channels counted from 1.
struct SMergeChannelLayout {
    int32_t first1 = 0;
    int32_t last1 = 0;
    int32_t first2 = 0;
    int32_t last2 = 0;
    int32_t count = 0;
};
// The lower start becomes channel 1; neither block starts past the other's end, so that no gap opens,
// and the result never has more channels than both images together.
SMergeChannelLayout MergeChannelLayout(int32_t start1, int32_t count1, int32_t start2, int32_t count2);

class CITMergeDimList : public CImageToolMultiDataTypList {
public:
    // The first channel entry; false, the entry unchanged, without one.
    bool FindChannelEntry(SMergeChannelEntry& entry) const;
    // The first dimension entry named by the kind's code; false, the output unchanged, without one.
    bool FindDimensionEntry(uint32_t kind, CImageToolMergeDimensions& dimension) const;
    bool GetDimensionEntry(uint32_t kind, SMergeDimensionEntry& entry) const;

    // Adds the entries the list lacks for the dimensions of both images; true when both are valid, both
    // or neither have channels and the list then holds at least three entries. A dimension only one
    // image has holds the other in its first element. An invalid image leaves the list as it was.
    bool BuildFromImages(const CNDMultiDimImage* image1, const CNDMultiDimImage* image2);
    // The entries for a's dimensions, each pair of (origin, extent) image 1's first; order is 1 when a
    // describes image 1. False when b lacks a's channels or a dimension cannot be read.
    bool AddDimensionsOfImage(int32_t order, const CImageAnalyser& a, const CImageAnalyser& b);
};
