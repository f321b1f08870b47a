#pragma once
// The mean intensity of an image inside a region of interest, in physical sample units, and the two
// FRET evaluations built on it: acceptor photobleaching (donor and acceptor before and after, and the
// efficiency from the donor's dequenching) and sensitized emission (the first two and the last
// channel of one image).

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>
#include <memory>

class CNDILMaskedRunIterator;
class CNDMultiDimImage;
class CROI;
class CROIContext;

class CCalcFRET_ROI_Analyse {
public:
    // Adds every sample of every run still to come to sum and their number to count; false when the
    // samples are not of the calculator's width.
    virtual bool AddMaskedSamples(CNDILMaskedRunIterator& iterator, double& sum, uint32_t& count) = 0;

protected:
    ~CCalcFRET_ROI_Analyse() = default;
};

template <typename T>
class TCCalcFRET_ROI_Analyse final : public CCalcFRET_ROI_Analyse, public TCImageToolBaseTemplate<T> {
public:
    explicit TCCalcFRET_ROI_Analyse(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool AddMaskedSamples(CNDILMaskedRunIterator& iterator, double& sum, uint32_t& count) override;
};

// The image's own pixel geometry: its x and y sizes and ranges; false when the image is not valid or
// lacks x or y.
bool InitROIContextForImage(const CNDMultiDimImage* image, CROIContext& context);
// The mean of the samples under the ROI's mask over all planes of the image at once, mapped into the
// image's sample value range; 0 samples give the range's minimum. The ROI keeps the image's context.
// False for an invalid image or ROI, an image without x and y, or more than 32 bits per sample.
bool CalculateROIMean(const CNDMultiDimImage* image, CROI* roi, double& mean);

class CNDILAlgorithmFRET_ROI_Analyse {
public:
    virtual ~CNDILAlgorithmFRET_ROI_Analyse() = default;
    // All four means, even after a failure; true only when all succeeded.
    bool Calculate(const CNDMultiDimImage* donorPreImage, const CNDMultiDimImage* donorPostImage,
                   const CNDMultiDimImage* acceptorPreImage, const CNDMultiDimImage* acceptorPostImage,
                   CROI* roi);

    double donorPre = 0.0;
    double donorPost = 0.0;
    double acceptorPre = 0.0;
    double acceptorPost = 0.0;
    // (donorPost - donorPre) / donorPost when the donor brightened, else 0.
    double efficiency = 0.0;
};

class CNDILAlgorithmFRET_SEM_ROI_Analyse {
public:
    virtual ~CNDILAlgorithmFRET_SEM_ROI_Analyse() = default;
    // False for fewer than three channels.
    bool Calculate(const CNDMultiDimImage* image, CROI* roi);

    double meanA = 0.0;
    double meanB = 0.0;
    double meanC = 0.0;
};
