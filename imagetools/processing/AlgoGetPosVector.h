#pragma once
// The summed intensity of a region on the x-y plane at every position of one dimension (per z slice,
// per time point, ...), into a one-dimensional image of 32-bit samples along that dimension.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>
#include <memory>

class CNDILMaskedRunIterator;
class CNDMultiDimImage;
class CROI;

class CAlgoGetPosVector {
public:
    static constexpr uint64_t kLargestSum = 0xFFFFFFFFu;

    virtual ~CAlgoGetPosVector() = default;

    void SetDegreeOfFreedom(uint32_t kind) { m_kind = kind; }
    // The one-dimensional result with a copy of the source's stepped dimension, 4 bytes per sample;
    // null without that dimension.
    std::unique_ptr<CNDMultiDimImage> CreateResultImage(const CNDMultiDimImage* source) const;
    // Adds the region's sum at every position (from the start offset, in samples) to the result's
    // samples, saturated at 2^32 − 1. False, the result untouched, when the region lies outside the
    // plane or the images do not fit.
    bool Calculate(const CNDMultiDimImage* image, uint32_t start, CROI* roi, CNDMultiDimImage* result) const;

private:
    uint32_t m_kind = 0;
};

template <typename T> class TCAlgoGetPosVector : public CAlgoGetPosVector {
public:
    // Every sample of every run, summed in 64 bits; true.
    virtual bool Accumulate(CNDILMaskedRunIterator& runs, uint64_t* sum) const;
};
