#pragma once
// Copies a block of image samples into an array of another element type and back, over up to three
// dimensions given as (stride in samples, element count), the array in one of the layouts below. The element
// type F supplies its conversions through two overloads found by argument-dependent lookup: F
// ConverterElementFrom(double, const F*) and double ConverterElementValue(const F&).

#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

class CNDImageToTypeConverterAlgo {
public:
    using DimensionTable = std::array<std::pair<uint32_t, uint32_t>, 3>;

    // Dimensions beyond the rank count as (0, 1).
    CNDImageToTypeConverterAlgo(int32_t rank, const DimensionTable* dimensions)
        : m_rank(rank), m_dimensions(dimensions) {}
    virtual ~CNDImageToTypeConverterAlgo() = default;

protected:
    std::pair<uint32_t, uint32_t> DimensionAt(int32_t index) const {
        return index < m_rank && m_dimensions ? (*m_dimensions)[size_t(index)]
                                              : std::pair<uint32_t, uint32_t>{0, 1};
    }

    int32_t m_rank;
    const DimensionTable* m_dimensions;
};

// Float and int arrays, which argument-dependent lookup cannot find.
inline float ConverterElementFrom(double value, const float*) {
    return float(value);
}
inline double ConverterElementValue(const float& element) {
    return double(element);
}
inline int ConverterElementFrom(double value, const int*) {
    return int(value);
}
inline double ConverterElementValue(const int& element) {
    return double(element);
}

// Array layouts of Convert.
enum EConverterLayout : int32_t {
    // The dimension table's box, the last dimension fastest.
    kConverterRowMajor = 0,
    // A power-of-two box of the padded sizes, the first dimension fastest; the scale is not applied.
    kConverterPadded = 1,
    // The first dimension fastest, then the third, then the second; the scale is not applied.
    kConverterFirstThirdSecond = 2,
};

// The smallest power of two not below the count (1 for a count up to 1).
inline int32_t PaddedConverterSize(uint32_t count) {
    int32_t size = 1;
    while (uint32_t(size) < count)
        size *= 2;
    return size;
}

// How Convert makes a sample of an element's value.
enum class EConverterRounding { kTruncate, kNearest };

template <typename T, typename F> class TCNDImageToTypeConverterAlgo : public CNDImageToTypeConverterAlgo {
public:
    using CNDImageToTypeConverterAlgo::CNDImageToTypeConverterAlgo;

    // With toArray the samples become elements, elements outside the box untouched; otherwise each
    // element's value (times the scale in the row-major layout) becomes a sample, truncated or rounded to
    // the nearest and held in 0 .. 2^bits - 1 (a value that is not finite gives 0).
    void Convert(T* samples, F* array, bool toArray, int32_t layout, double scale, int32_t bits,
                 EConverterRounding rounding = EConverterRounding::kTruncate) const {
        const auto [sx, nx] = DimensionAt(0);
        const auto [sy, ny] = DimensionAt(1);
        const auto [sz, nz] = DimensionAt(2);
        std::array<size_t, 3> steps{size_t(ny) * nz, nz, 1};
        if (layout == kConverterPadded) {
            const size_t px = size_t(PaddedConverterSize(nx)), py = size_t(PaddedConverterSize(ny));
            steps = {1, px, px * py};
            scale = 1.0;
        } else if (layout == kConverterFirstThirdSecond) {
            steps = {1, size_t(nx) * nz, nx};
            scale = 1.0;
        }
        const double maximum = double((uint64_t(1) << bits) - 1);
        // Every second-dimension index has samples and elements of its own: they are converted on every
        // core. Inside, the third dimension runs fastest, so that both sides stay in the cache in the
        // row-major layout: there a line of samples serves many elements, and the elements of a first index
        // lie together.
        CParallelBlocks::Run(
            ny, CParallelBlocks::GetWorkerCount(),
            [&](size_t iy, unsigned) {
                for (uint32_t ix = 0; ix < nx; ++ix)
                    for (uint32_t iz = 0; iz < nz; ++iz) {
                        T& sample = samples[size_t(ix) * sx + iy * sy + size_t(iz) * sz];
                        F& element = array[ix * steps[0] + iy * steps[1] + iz * steps[2]];
                        if (toArray) {
                            element = ConverterElementFrom(double(sample), static_cast<const F*>(nullptr));
                            continue;
                        }
                        const double value = ConverterElementValue(element) * scale;
                        const double whole =
                            rounding == EConverterRounding::kNearest ? std::round(value) : std::trunc(value);
                        sample = std::isfinite(value) ? T(std::clamp(whole, 0.0, maximum)) : T(0);
                    }
            },
            [](size_t) { return true; });
    }
};
