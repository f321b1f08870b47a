#pragma once
// The dimensions of a merge of two images: where each dimension lies in both images and how many
// elements the merged dimension gets, one entry per degree of freedom and one for the channels.

#include "imagetools/framework/core/ImageToolMultiDataTypes.h"

#include <cstdint>

class CImageAnalyser;
class CNDDimensionSingle;
class CNDMultiDimImage;

// The dimension's origin and its length enlarged by one sample spacing, so that n elements span n
// spacings; false for a dimension without elements (origin and plain length still written).
bool GetDimensionExtent(const CNDDimensionSingle& dimension, double& origin, double& extent);
// The elements of the hull of both ranges at the finer spacing, or at the coarser one when that is more
// than twice the finer; 0 when a count is 0 or the hull or the spacing is empty.
uint32_t MergedElementCount(double origin1, double extent1, uint32_t count1, double origin2, double extent2,
                            uint32_t count2);
// The hull of both ranges [origin, origin + extent]; from the larger origin to the smaller end when
// both run backwards.
void GetMergedRange(double origin1, double extent1, double origin2, double extent2, double& start,
                    double& end);

class CITMergeDimList : public CImageToolMultiDataTypList {
public:
    // The first channel entry; false, the entry unchanged, without one.
    bool FindChannelEntry(SMergeChannelEntry& entry) const;
    // The first dimension entry named by the kind's code; false, the output unchanged, without one.
    bool FindDimensionEntry(uint32_t kind, CImageToolMergeDimensions& dimension) const;
    bool GetDimensionEntry(uint32_t kind, SMergeDimensionEntry& entry) const;

    // Adds the entries the list lacks for the dimensions of both images; true when both are valid, have
    // the same degrees of freedom and the list then holds at least three entries. An invalid image
    // leaves the list as it was.
    bool BuildFromImages(const CNDMultiDimImage* image1, const CNDMultiDimImage* image2);
    // The entries for a's dimensions, each pair of (origin, extent) image 1's first; order is 1 when a
    // describes image 1. False when b lacks a dimension of a or a dimension cannot be read.
    bool AddDimensionsOfImage(int32_t order, const CImageAnalyser& a, const CImageAnalyser& b);
};
