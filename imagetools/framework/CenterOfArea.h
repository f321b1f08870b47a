#pragma once
// The intensity-weighted centre of the bright part of an image (samples above a fifth of the largest
// value of its depth), used to centre a structure before it is projected.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <array>
#include <cstdint>
#include <utility>

class CNDMultiDimImage;

class CAlgorithmCenterOfArea {
public:
    virtual ~CAlgorithmCenterOfArea() = default;

    // (stride in samples, count) of the first, second and third spatial dimension.
    void SetRanges(const std::array<std::pair<uint32_t, uint32_t>, 3>& ranges) { m_ranges = ranges; }
    // False for null data; otherwise the centre of the block at data, in whole elements.
    virtual bool Compute(const void* data) = 0;
    void GetCenter(double& c1, double& c2, double& c3) const;

protected:
    std::array<std::pair<uint32_t, uint32_t>, 3> m_ranges{};
    std::array<double, 3> m_center{};
};

template <typename T>
class TCAlgorithmCenterOfArea : public CAlgorithmCenterOfArea, public TCImageToolBaseTemplate<T> {
public:
    explicit TCAlgorithmCenterOfArea(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}

    bool Compute(const void* data) override;
};

// The centre of the block at the start of the image's samples (its first channel and time point when
// those are stored after the spatial dimensions), along its first, second and third spatial
// dimension; with fractions, each divided by its dimension's count. False for an invalid image or one
// with fewer than two spatial dimensions.
bool ComputeCenterOfArea(const CNDMultiDimImage* image, double& c1, double& c2, double& c3, bool fractions);
