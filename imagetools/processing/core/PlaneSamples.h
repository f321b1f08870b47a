#pragma once
// Addressing the samples of a two-dimensional plane by their index pair and the plane's strides in
// samples.

#include <array>
#include <cstdint>

class CNDMultiDimImage;

using PlaneIndex = std::array<uint32_t, 2>;
using PlaneStrides = std::array<uint32_t, 2>;

// The strides of dimensions 0 and 1 (1 for a dimension the image lacks); false without a description.
bool GetPlaneStrides(PlaneStrides& strides, const CNDMultiDimImage& image);

inline double GetPlaneOffset(const PlaneIndex& index, const PlaneStrides& strides) {
    return double(index[0]) * double(strides[0]) + double(index[1]) * double(strides[1]);
}

template <typename T>
const T* GetSamplePointer(const void* data, const PlaneIndex& index, const PlaneStrides& strides) {
    return static_cast<const T*>(data) + uint64_t(GetPlaneOffset(index, strides));
}

template <typename T> T GetSample(const void* data, const PlaneIndex& index, const PlaneStrides& strides) {
    return *GetSamplePointer<T>(data, index, strides);
}
