#pragma once
// Intensity profiles inside a region of interest and the peak analysis of a point-spread-function
// profile. Every profile is a new one-dimensional image of unsigned 32-bit samples in a fixed-point
// scale of its kind: the line profile ("Profile", the mean across the ROI's bounding box scaled to 32
// bits), the XT profile ("XT Profile", per line of an XT image the sum or mean of the ROI's columns in
// 1/1024 of a sample) and the Z profile ("Z Profile", per plane the mean under the ROI's mask times
// 1000). Sums are 64-bit; a value beyond 32 bits is stored as the largest 32-bit value.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CIToolCtrl_Progress;
class CNDMultiDimImage;
class CROI;

class CCalcPSF_ROI_Analyse {
public:
    struct SPeak {
        int32_t start = -1;
        uint32_t width = 0;
        uint32_t maximum = 0;
        int32_t firstMaxIndex = -1;
        int32_t lastMaxIndex = -1;
        double mean = 0.0;
        int32_t centroid = 0;
        int32_t mainPeakCentroid = -1;
        double background = 0.0;
        uint32_t globalMaximum = 0;
        double leftHalfMaximum = 0.0;
        double rightHalfMaximum = 0.0;
    };
    // Equal keys keep their order of insertion.
    using CPeakMap = std::multimap<uint32_t, SPeak>;

    // count points from samples + first x profileStride + across x acrossStride, each the mean of
    // acrossCount samples acrossStride apart, times scale, rounded half away from zero; false for an
    // acrossCount of 0.
    virtual bool AverageProfile(const void* samples, uint32_t first, uint32_t count, uint32_t across,
                                uint32_t acrossCount, uint32_t profileStride, uint32_t profileSize,
                                uint32_t acrossStride, uint32_t acrossSize, uint32_t* target,
                                double scale) = 0;
    // Runs of at least minimumWidth samples at or above the threshold, keyed by their width.
    virtual bool FindPeaks(const void* samples, uint32_t n, uint32_t threshold, uint32_t minimumWidth,
                           CPeakMap& peaks) = 0;
    virtual bool GetMinMax(const void* samples, uint32_t n, uint32_t& minimum, uint32_t& maximum) = 0;
    // Completes the records (in map order) with maxima, centroids, background and half-maximum
    // positions; factor is not used.
    virtual bool AnalysePeaks(const void* samples, uint32_t n, uint32_t initialBackground, double factor,
                              CPeakMap& peaks) = 0;

protected:
    ~CCalcPSF_ROI_Analyse() = default;
};

template <typename T>
class TCCalcPSF_ROI_Analyse final : public CCalcPSF_ROI_Analyse, public TCImageToolBaseTemplate<T> {
public:
    explicit TCCalcPSF_ROI_Analyse(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}

    bool AverageProfile(const void* samples, uint32_t first, uint32_t count, uint32_t across,
                        uint32_t acrossCount, uint32_t profileStride, uint32_t profileSize,
                        uint32_t acrossStride, uint32_t acrossSize, uint32_t* target, double scale) override;
    bool FindPeaks(const void* samples, uint32_t n, uint32_t threshold, uint32_t minimumWidth,
                   CPeakMap& peaks) override;
    bool GetMinMax(const void* samples, uint32_t n, uint32_t& minimum, uint32_t& maximum) override;
    bool AnalysePeaks(const void* samples, uint32_t n, uint32_t initialBackground, double factor,
                      CPeakMap& peaks) override;
};

class CNDILAlgorithmPSF_ROI_Analyse {
public:
    // One value per row (alongY) or per column across the ROI's bounding box, clipped to the image;
    // null for an invalid ROI or image, a box wholly outside or more than 32 bits per sample.
    std::unique_ptr<CNDMultiDimImage> CreateProfile(const CNDMultiDimImage* image, CROI* roi, bool alongY);
    // The (at most three) widest runs above thresholdFraction of full scale, in order of position,
    // their levels in the source's sample units; false for an invalid or too deep profile.
    bool AnalyseProfile(const CNDMultiDimImage* profile, double thresholdFraction, uint32_t minimumWidth,
                        std::vector<CCalcPSF_ROI_Analyse::SPeak>& peaks);
};

// Null for no image or no points.
std::unique_ptr<CNDMultiDimImage> CreateLineProfileImage(const CNDMultiDimImage* image, uint32_t start,
                                                         uint32_t count, bool alongY);
std::unique_ptr<CNDMultiDimImage> CreateXTProfileImage(const CNDMultiDimImage* image);
// average 1 gives means, anything else sums; false for a missing argument or a block that leaves no
// column of the ROI, the blocks done before staying written.
bool CalculateXTProfile(const CNDMultiDimImage* image, CNDMultiDimImage* xtProfile, CROI* roi,
                        int32_t average);
// Null for fewer than two dimensions.
std::unique_ptr<CNDMultiDimImage> CreateZProfileImage(const CNDMultiDimImage* image);
// Its layout alone, without samples, for a caller that may write into an earlier profile of it.
std::unique_ptr<CNDMultiDimImage> DescribeZProfileImage(const CNDMultiDimImage* image);
// A plane whose mask holds no sample gives 0. False for a missing argument or a ROI of several masks.
bool CalculateZProfile(const CNDMultiDimImage* image, CNDMultiDimImage* zProfile, CROI* roi,
                       CIToolCtrl_Progress* progress);

// The same through a spatial sub-image of the given kinds (at least two of them present) or through
// the image without its dimensions of size 1; the intermediate image is gone when they return.
std::unique_ptr<CNDMultiDimImage> CreateProfileSubImage(const CNDMultiDimImage* image,
                                                        const std::array<uint32_t, 3>& dofs);
std::unique_ptr<CNDMultiDimImage> CreateProfileSqueezedImage(const CNDMultiDimImage* image);
bool CalculateZProfileOfSubImage(const CNDMultiDimImage* image, const std::array<uint32_t, 3>& dofs,
                                 CNDMultiDimImage* zProfile, CROI* roi, CIToolCtrl_Progress* progress);
std::unique_ptr<CNDMultiDimImage> CreateZProfileImageOfSubImage(const CNDMultiDimImage* image,
                                                                const std::array<uint32_t, 3>& dofs);
std::unique_ptr<CNDMultiDimImage> CreateZProfileImageOfSqueezed(const CNDMultiDimImage* image);
bool CalculateZProfileOfSqueezed(const CNDMultiDimImage* image, CNDMultiDimImage* zProfile, CROI* roi,
                                 CIToolCtrl_Progress* progress);
